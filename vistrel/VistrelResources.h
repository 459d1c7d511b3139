// Resource numbers of Vistrel: the layout template of the browser window,
// its controls, bitmaps, icon and cursor.
#pragma once

#define BROWSER_TEMPLATE 1100
#define BROWSER_ICON 1100
#define DRAG_CURSOR 1100
#define BITMAP_STATS_ON 1105
#define BITMAP_STATS_OFF 1106
#define SPLIT_CURSOR 137

// The object list's row images (12 x 12, image indexes 0 to 4 in this
// order) and the current-folder marker's arrows (16 x 16).
#define BITMAP_ROW_FOLDER 1100
#define BITMAP_ROW_WAVE 1101
#define BITMAP_ROW_VARIABLE 1102
#define BITMAP_ROW_STRING 1103
#define BITMAP_ROW_LOCKED_WAVE 1104
#define BITMAP_ARROW_FILLED 1150
#define BITMAP_ARROW_HOLLOW 1151
#define BITMAP_ARROW_THIN 1152
#define ICON_ARROW_HOLLOW 1101
#define ICON_ARROW_FILLED 1102
#define ICON_ARROW_THIN 1103

// Controls of the layout template (ids 42 to 51 are the user buttons that
// the browser makes itself).
#define CTL_SHOW_WAVES 11
#define CTL_SHOW_VARIABLES 12
#define CTL_SHOW_STRINGS 13
#define CTL_FOLDER_TEXT 14
#define CTL_OBJECT_TREE 15
#define CTL_EXEC_CMD 16
#define CTL_PREFERENCES 17
#define CTL_DELETE 18
#define CTL_BROWSE_EXPT 19
#define CTL_NOT_RECREATED 20
#define CTL_NEW_FOLDER 21
#define CTL_FOLDER_LABEL 22
#define CTL_DISPLAY_GROUP 23
#define CTL_DONE_BROWSING 24
#define CTL_EXPT_TREE 25
#define CTL_PROMPT 26
#define CTL_MODAL_CANCEL 27
#define CTL_MODAL_OK 28
#define CTL_HELP 29
#define CTL_SHOW_INFO 30
#define CTL_SHOW_PLOT 31
#define CTL_INFO_PANE 32
#define CTL_SPLITTER 33
#define CTL_PLOT_PANE 34
#define CTL_INFO_CANCEL 35
#define CTL_INFO_ACCEPT 36
#define CTL_EXPT_INFO_PANE 37
#define CTL_EXPT_PLOT_PANE 38
#define CTL_FOLDER_POPUP 39
#define CTL_SAVE_COPY 40
#define CTL_STATS_TOGGLE 41
#define CTL_FIRST_USER_BUTTON 42
#define USER_BUTTON_COUNT 10
