// The text layout that the table pass reaches back through: cell text laid out, aligned and its
// footnotes moved by page layout. The engine installs it when it creates its parts.
#pragma once

namespace kx {

// Installs page layout as the table pass's text layout (for the life of the process).
void InstallPageLayoutForTables();

}  // namespace kx
