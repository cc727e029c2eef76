#pragma once

namespace zt {

// Installs the services of this layer that the script form runtime reaches through its hooks:
// the top bar's back and menu glyphs, the barcode scanner session, the Pro controls' picture
// loader, the picture source of Pro images and buttons, and the cell last clicked in a Pro grid.
// The script API registry calls it once per process, before scripts build forms.
void InstallBridgeComponentHooks();

}  // namespace zt
