#pragma once

namespace zt {

// Installs the services of this layer that the script form runtime reaches through its hooks:
// the top bar's back and menu glyphs, the barcode scanner session, the Pro controls' picture
// loader and the picture source of Pro buttons. The script API registry
// calls it once per process, before scripts build forms.
void InstallBridgeComponentHooks();

}  // namespace zt
