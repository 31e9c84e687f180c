// The browser's storage under grimwell's files: the file system's directory
// of catalogues kept in IndexedDB (emscripten's IDBFS), read in when the
// page starts and written out as the program asks.
//
// Two ways of writing: sync, the whole directory's changes at once (at each
// wait for a key and at the program's fsync); and storeWrite, the one file a
// write of the program went to, at that write, so that a storage that does
// not take it fails that write as a full disk fails it (stored_writes.cpp).
//
// A storage that refuses (its quota used up, denied, or cleared under the
// page) answers with an error; its connection is dropped then, so that the
// next try opens it afresh. IDBFS's own reconcile is replaced: it gave a
// refused transaction's error back as no error, or never answered at all.
'use strict';

const GrimwellStorage = (() => {
  // What storeWrite answers (stored_writes.cpp).
  const kStored = 0;
  const kFull = 1;
  const kRefused = 2;

  function answerOf(err) {
    return err && err.name === 'QuotaExceededError' ? kFull : kRefused;
  }

  function refusedError(what) {
    return what || new DOMException('The browser\'s storage refused the write.', 'AbortError');
  }

  // One readwrite transaction of the file store, with fill adding its
  // requests; done(err) once, null when all of it was stored. A request
  // that fails aborts the transaction, whose error is the answer.
  function transact(IDBFS, db, fill, done) {
    let finished = false;
    const finish = (err) => {
      if (finished) return;
      finished = true;
      done(err);
    };
    let transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (err) {
      finish(err);
      return;
    }
    transaction.oncomplete = () => finish(null);
    transaction.onabort = () => finish(refusedError(transaction.error));
    const failed = (err) => {
      if (!err) return;
      try {
        transaction.abort();
      } catch (ignored) {
        // already over; its own abort or completion answers
      }
      finish(err);
    };
    try {
      fill(transaction.objectStore(IDBFS.DB_STORE_NAME), failed);
    } catch (err) {
      failed(err);
    }
  }

  // A put or a delete of the file store whose failure is the transaction's
  // (IDBFS's own keep the transaction going past a failed request).
  function put(store, path, entry, failed) {
    const request = store.put(entry, path);
    request.onerror = () => failed(refusedError(request.error));
  }
  function remove(store, path, failed) {
    const request = store.delete(path);
    request.onerror = () => failed(refusedError(request.error));
  }

  // IDBFS.reconcile as emscripten has it, its answer made right: the
  // entries of src that dst lacks or has older are copied over, those dst
  // has alone removed, in one transaction.
  function reconcile(IDBFS, src, dst, callback) {
    const create = Object.keys(src.entries).filter((key) => {
      const there = dst.entries[key];
      return !there || src.entries[key].timestamp.getTime() !== there.timestamp.getTime();
    }).sort();
    const gone = Object.keys(dst.entries).filter((key) => !src.entries[key]).sort().reverse();
    if (create.length === 0 && gone.length === 0) {
      callback(null);
      return;
    }
    const db = src.type === 'remote' ? src.db : dst.db;
    transact(IDBFS, db, (store, failed) => {
      for (const path of create) {
        if (dst.type === 'local') {
          IDBFS.loadRemoteEntry(store, path, (err, entry) => {
            if (err) failed(err);
            else IDBFS.storeLocalEntry(path, entry, failed);
          });
        } else {
          IDBFS.loadLocalEntry(path, (err, entry) => {
            if (err) failed(err);
            else put(store, path, entry, failed);
          });
        }
      }
      for (const path of gone) {
        if (dst.type === 'local') IDBFS.removeLocalEntry(path, failed);
        else remove(store, path, failed);
      }
    }, callback);
  }

  // The storage mounted at root of the module's file system.
  function mount(module, root) {
    const fs = module.FS;
    const IDBFS = module.IDBFS;
    IDBFS.reconcile = (src, dst, callback) => reconcile(IDBFS, src, dst, callback);
    fs.mkdir(root);
    fs.mount(IDBFS, {}, root);

    function forgetConnection() {
      const db = IDBFS.dbs[root];
      delete IDBFS.dbs[root];
      if (db) db.close();
    }

    // The whole directory: read in (populate) or written out; null, or
    // the error the storage gave.
    function sync(populate) {
      return new Promise((resolve) => fs.syncfs(populate, (err) => {
        if (err) forgetConnection();
        resolve(err || null);
      }));
    }

    // The file of descriptor fd, as it now is, and the directories it is
    // in, stored in one transaction; kStored at once for a descriptor that
    // is no file of the storage.
    function storeWrite(fd) {
      const stream = fs.getStream(fd);
      if (!stream || !stream.node || stream.node.mount.type !== IDBFS) {
        return Promise.resolve(kStored);
      }
      const paths = [];
      for (let path = stream.path; path.length > root.length; path = path.replace(/\/[^/]*$/, '')) {
        paths.unshift(path);
      }
      return new Promise((resolve) => {
        const done = (err) => {
          if (err) forgetConnection();
          resolve(err ? answerOf(err) : kStored);
        };
        IDBFS.getDB(root, (err, db) => {
          if (err || !db) {
            done(refusedError(err));
            return;
          }
          transact(IDBFS, db, (store, failed) => {
            for (const path of paths) {
              IDBFS.loadLocalEntry(path, (error, entry) => {
                if (error) failed(error);
                else put(store, path, entry, failed);
              });
            }
          }, done);
        });
      });
    }

    return {sync, storeWrite};
  }

  return {mount};
})();
