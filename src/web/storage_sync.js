// The program's fsync in the page: the changes of the file system written
// to the browser's storage (page/grimwell-storage.js) before it returns, and
// EIO when the storage refuses them, so that a save that is not stored
// fails as on a full disk. (emscripten's own gives the error back as no
// error.)
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function (fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      return e.errno;
    }
    return Asyncify.handleSleep(function (wakeUp) {
      if (!stream.node.mount.type.syncfs) {
        wakeUp(0);
        return;
      }
      Module.grimwellPage.syncStorage().then(function (err) {
        wakeUp(err ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
