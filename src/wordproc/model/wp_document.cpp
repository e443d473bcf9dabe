#include "wordproc/model/wp_document.h"

namespace kx {

WpEngine* gWpEngine = nullptr;
WpDocument* gWpDocument = nullptr;
WpDefaults* gWpDefaults = nullptr;
WpDeviceMetrics* gWpDeviceMetrics = nullptr;
WpFontCatalog* gWpFontCatalog = nullptr;

}  // namespace kx
