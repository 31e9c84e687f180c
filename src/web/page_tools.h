// The panel's import and export: the JSON code of grimwell-import and
// grimwell-export (tools/catalogue_json) on files of the browser's storage.
#pragma once

#include <string>

namespace grimwell::web {

// Runs a request of the page, its fields separated by newlines:
//   import JSON_PATH SHOWN_NAME DIR new|append  (grimwell-import JSON DIR)
//   export INDEX JSON_PATH SHOWN_NAME           (grimwell-export INDEX JSON)
// Returns the tool's exit status, a newline, and the lines the tool prints,
// each ended by a newline; any other request gives status 2.
std::string RunPageTool(const std::string& request);

}  // namespace grimwell::web
