// Resource numbers of Trivex: its menus and their items.
#pragma once

// The plot window menu (added to Vorn's menu bar) and the "3D Plots"
// submenu of Vorn's "New" menu.
#define MENU_PLOT_WINDOW 107
#define MENU_PLOTS 117

// Items (numbers from 1) of the 3D Plots submenu: 1 to 6 make a plot of
// their kind in a new window, 7 ("Other...") an empty window, 8 is the
// separator, 9 the help topic.
#define PLOTS_OTHER 7
#define PLOTS_LAST_NEW_WINDOW 8
#define PLOTS_HELP 9

// Item 22 of the plot window menu: "Show Info".
#define PLOT_MENU_SHOW_INFO 22
