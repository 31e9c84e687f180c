#include "config/settings.h"

namespace grimwell {

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

}  // namespace grimwell
