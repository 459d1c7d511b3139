// The commands of the plot window menu and of the 3D Plots submenu on a
// window: new data objects set up through their dialogs, the panels of the
// Trivex procedure package run through Vorn's command line, the info
// window, help and the user's own items.
#include "DisplayList.h"
#include "InfoWindow.h"
#include "ObjectList.h"
#include "PlotWindow.h"
#include "UserMenu.h"

#include <hostsupport/ZULHost.h>

#include <string>

namespace trivex {
namespace {

// From this Vorn version on the package's procedures live in its module
// QVTP.
constexpr int kModuleVersion = 610;
constexpr int32_t kLastPlotItem = 6;
constexpr int32_t kShowInfoItem = 22;
constexpr int32_t kHelpItem = 23;
constexpr int32_t kReferenceItem = 24;

// Items 1 to 6: the object menu's id of the kind they append.
constexpr int32_t kNewObjectIds[kLastPlotItem] = {109, 110, 107, 108, 111, 116};

// A panel of the procedure package: the procedure call before the package
// had its module (null: the item does nothing on such versions) and with
// the module's prefix.
struct panelCommand {
    int32_t item;
    const char* plain;
    const char* prefixed;
};
constexpr panelCommand kPanels[] = {
    {8, "QV_initTrivexBoxLimitsPanel()", "QVTP#QV_initTrivexBoxLimitsPanel()"},
    {9, "QVTrivexBoxAxesPanel()", "QVTP#QVTrivexBoxAxesPanel()"},
    {10, "QVInitTrivexRotation()", "QVTP#QVInitTrivexRotation()"},
    {11, nullptr, "QVTP#ShowTrivexOrthoZoomPanel(0)"},
    {13, nullptr, "QVTP#QVTrivexAnnotationPanel()"},
    {14, "QVTrivexContourPanel()", "QVTP#QVTrivexContourPanel()"},
    {15, "QV_initTrivexSlicer()", "QVTP#QV_initTrivexSlicer()"},
    {16, "QV_addTrivexBottomImage()", "QVTP#QVTrivexImagePanel()"},
    {17, nullptr, "QVTP#AddBlendingToTrivex()"},
    {19, "trivexMovieSetup()", "QVTP#trivexMovieSetup()"},
    {20, "QV_TrivexExportPanel()", "QVTP#QV_TrivexExportPanel()"},
};

const panelCommand* panelOf(int32_t item) {
    for (const panelCommand& p : kPanels)
        if (p.item == item) return &p;
    return nullptr;
}

// Brings in the procedure package when Vorn does not know it yet, then
// runs the panel's procedure in the form the Vorn version calls for.
void runPanel(const panelCommand& panel) {
    alignas(8) char info[1024] = {};
    if (FindUserFunction("QV_TrivexProcVersion", info) != 0) {
        ZULSilentCommand("Execute/P \"INSERTINCLUDE <All Trivex Procedures>\"");
        ZULSilentCommand("Execute/P \"COMPILEPROCEDURES \"");
    }
    const char* call = hostVersion >= kModuleVersion ? panel.prefixed : panel.plain;
    if (!call) return;
    const std::string command = std::string("Execute/P \"") + call + "\"";
    ZULSilentCommand(command.c_str());
}

}  // namespace

void plotWindow::appendNewObject(int32_t item) {
    if (objects->createObject(kNewObjectIds[item - 1]) != 0) return;
    char made[32] = "";
    if (objects->lastObjectName(made) != 0) return;
    if (display->appendEntry(made, -1, ENTRY_OBJECT, nullptr, 0, 0) != 0) return;
    addDefaultAxes();
}

void plotWindow::doMenuCommand(int32_t item) {
    if (threadBusy) return;
    if (item >= 1 && item <= kLastPlotItem) {
        appendNewObject(item);
    } else if (const panelCommand* panel = panelOf(item)) {
        runPanel(*panel);
    } else if (item == kShowInfoItem) {
        showInfoWindow(prefs.infoRect);
    } else if (item == kHelpItem) {
        ZULSilentCommand("DisplayHelpTopic \"Visualization\"");
    } else if (item == kReferenceItem) {
        ZULSilentCommand("DisplayHelpTopic \"Trivex Reference\"");
    } else if (item > kOwnMenuItems && item - kOwnMenuItems - 1 < userMenuItemCount()) {
        executeMenuItemCommand(item - kOwnMenuItems - 1);
    }
    if (info) {
        info->markForUpdate(PANE_DISPLAY | PANE_OBJECTS | PANE_ATTRIBUTES);
        info->updateMarkedPanes();
    }
}

void plotWindow::doPlotsMenuItem(int32_t item) {
    if (item < 1 || item > kLastPlotItem || threadBusy) return;
    doMenuCommand(item);
}

}  // namespace trivex
