// Messages, commands, controls and timers shared by the main dialog, its
// image view and the controls panel.
#pragma once

#include "WinUser.h"

// ---- messages between the view and the controls panel ------------------
// All are sent with zero parameters.
// View -> panel: the current tool changed.
constexpr UINT WM_TOOL_CHANGED = WM_USER + 1; // 0x401
// View -> panel: the visible region changed; start a preview job over it.
constexpr UINT WM_VIEW_CHANGED = WM_USER + 2; // 0x402
// Panel -> view: a preview is done (or the dialog closes); compose again.
constexpr UINT WM_VIEW_RECOMPOSE = WM_APP + 111; // 0x806F
// Panel -> view: reset the brush mode's mask.
constexpr UINT WM_VIEW_RESET_MASK = WM_APP + 112; // 0x8070

// ---- view commands ------------------------------------------------------
constexpr UINT ID_ZOOM_IN = 32773;
constexpr UINT ID_ZOOM_OUT = 32775;
constexpr UINT ID_TOOL_ZOOM = 32776;
constexpr UINT ID_TOOL_HAND = 32777; // the default tool
constexpr UINT ID_TOOL_MASKBRUSH = 32778;
// Every command id of this range selects a tool of the view.
constexpr UINT ID_TOOL_FIRST = 32776;
constexpr UINT ID_TOOL_LAST = 33776;
// Tool ids without a tool of their own (the tool palette's other buttons).
constexpr UINT ID_TOOL_PALETTE_3 = 32801;
constexpr UINT ID_TOOL_PALETTE_4 = 32780;
constexpr UINT ID_TOOL_PALETTE_5 = 32802;
constexpr UINT ID_TOOL_PALETTE_6 = 32805;
// The help button of the main dialog.
constexpr UINT ID_PLUGIN_HELP = 32651;

// ---- controls of the main dialog's template -----------------------------
constexpr UINT IDC_VIEW = 3002;           // placeholder of the view (the view takes it)
constexpr UINT IDC_TOOLBAR = 3003;        // placeholder of the dialog toolbar
constexpr UINT IDC_PROGRESS = 3513;       // placeholder of the progress bar
constexpr UINT IDC_ZOOM_TEXT = 1044;      // static showing the zoom percentage
constexpr UINT IDC_TOOL_HINT = 1045;      // static showing the tool hint
constexpr UINT IDC_PANEL = 1046;          // placeholder of the panel (the panel takes it)
constexpr UINT IDC_SAVE_PRESET = 1047;    // save-preset button
constexpr UINT IDC_DELETE_PRESET = 1048;  // delete-preset button
constexpr UINT IDC_PRESETS_AREA = 1049;   // presets area
constexpr UINT IDC_PRESETS = 1050;        // presets combo box
constexpr UINT IDC_RIGHT_EDGE = 1053;     // control kept at the right edge
constexpr UINT IDC_PREFERENCES = 1057;    // preferences button
constexpr UINT IDC_TOOL_ZOOM = 2002;      // zoom tool button
constexpr UINT IDC_TOOL_HAND = 2005;      // hand tool button
constexpr UINT IDC_TOOL_MASKBRUSH = 2015; // mask-brush tool button
// The dialog toolbar's window id.
constexpr UINT IDC_DIALOG_TOOLBAR = 0xE800;

// ---- controls of the tool palette's template (3355) ----------------------
constexpr UINT IDD_TOOL_PALETTE = 3355;
constexpr UINT IDC_PALETTE_ZOOM = 1026;
constexpr UINT IDC_PALETTE_HAND = 1037;
constexpr UINT IDC_PALETTE_3 = 2016;
constexpr UINT IDC_PALETTE_4 = 1039;
constexpr UINT IDC_PALETTE_5 = 2020;
constexpr UINT IDC_PALETTE_6 = 1043;

// ---- resources ---------------------------------------------------------
// What the filter run builds the product's dialog with.
constexpr UINT IDD_MAIN_DIALOG = 3358;
constexpr UINT IDS_MAIN_CAPTION = 57347;
constexpr UINT IDR_DIALOG_TOOLBAR = 128;
constexpr UINT IDR_ACCELERATORS = 3405;
constexpr UINT IDI_PLUGIN = 128;
constexpr UINT IDC_CURSOR_ZOOM = 3009;
constexpr UINT IDC_CURSOR_HAND = 3011;
// "PNG" pictures of the main dialog's buttons.
constexpr UINT IDP_SAVE_PRESET = 3401;
constexpr UINT IDP_DELETE_PRESET = 3359;
constexpr UINT IDP_PREFERENCES = 3402;
constexpr UINT IDP_OK = 3602, IDP_OK_PRESSED = 3603;
constexpr UINT IDP_CANCEL = 3604, IDP_CANCEL_PRESSED = 3605;
constexpr UINT IDP_HELP = 3606, IDP_HELP_PRESSED = 3607;
constexpr UINT IDP_TOOL_ZOOM = 3608;
constexpr UINT IDP_TOOL_HAND = 3609;
constexpr UINT IDP_TOOL_MASKBRUSH = 3610;
// Strings: tooltips and captions of the buttons.
constexpr UINT IDS_TIP_OK = 129, IDS_TIP_CANCEL = 130, IDS_TIP_HELP = 131;
constexpr UINT IDS_TIP_TOOL_ZOOM = 137, IDS_TIP_TOOL_HAND = 138;
constexpr UINT IDS_TIP_PREFERENCES = 170;
// A preset chosen in the presets combo box could not be loaded.
constexpr UINT IDS_PRESET_NOT_LOADED = 177;
constexpr UINT IDS_CAPTION_OK = 179, IDS_CAPTION_CANCEL = 180, IDS_CAPTION_HELP = 181;
constexpr UINT IDS_TIP_TOOL_MASKBRUSH = 32778;

// ---- timers (ids belong to their window) --------------------------------
constexpr UINT_PTR IDT_VIEW_REGION = 1;   // view: 200 ms, one shot
constexpr UINT_PTR IDT_BRUSH_OUTLINE = 2; // view: every 200 ms while the outline shows
constexpr UINT_PTR IDT_RESTART = 17;      // processing layer: delayed restart, 50 ms
constexpr UINT kViewRegionDelay = 200;
constexpr UINT kBrushOutlinePeriod = 200;
constexpr UINT kRestartDelay = 50;

// ---- the controls panel (template 3517) ----------------------------------
constexpr UINT IDT_CHANGE = 1; // panel: 200 ms after the last value change
constexpr UINT kChangeDelay = 200;
constexpr UINT IDC_EDGE_SHARPNESS_EDIT = 3019;
constexpr UINT IDC_EDGE_SHARPNESS_CURVE = 3020;
constexpr UINT IDC_EDGE_SHARPNESS_SLIDER = 3021;
constexpr UINT IDC_RADIUS_EDIT = 3022;
constexpr UINT IDC_RADIUS_SLIDER = 3023;
constexpr UINT IDC_SHARPENING_GROUP = 3024;
constexpr UINT IDC_BRUSH_SIZE_EDIT = 3025;
constexpr UINT IDC_BRUSH_SIZE_SLIDER = 3026;
constexpr UINT IDC_BRUSH_HARDNESS_EDIT = 3027;
constexpr UINT IDC_LINE_CONTRAST_EDIT = 3028;
constexpr UINT IDC_LINE_CONTRAST_CURVE = 3029;
constexpr UINT IDC_LINE_CONTRAST_SLIDER = 3030;
constexpr UINT IDC_NOISE_GROUP = 3031;
constexpr UINT IDC_PREVENT_NOISE = 3032;
constexpr UINT IDC_NOISE_PREVIEW = 3033;
constexpr UINT IDC_NOISE_FACTOR_EDIT = 3034;
constexpr UINT IDC_NOISE_FACTOR_SLIDER = 3035;
constexpr UINT IDC_NOISE_REGION_TEXT = 3036;
constexpr UINT IDC_NOISE_PREVIEW_TEXT = 3037;
constexpr UINT IDC_NAVIGATOR = 3038;
constexpr UINT IDC_NOISE_FACTOR_TEXT = 3039;
constexpr UINT IDC_BRUSH_HARDNESS_SLIDER = 3040;
constexpr UINT IDC_REMOVE_JPEG = 3041;
constexpr UINT IDC_BRUSH_OPACITY_EDIT = 3044;
constexpr UINT IDC_BRUSH_OPACITY_SLIDER = 3045;
constexpr UINT IDC_RESET_MASK = 3204;
constexpr UINT IDC_BRUSH_GROUP = 3205;
constexpr UINT IDC_BRUSH_MODE_COPY = 3206;   // brush mode 0: paint back the unchanged copy
constexpr UINT IDC_BRUSH_MODE_RESULT = 3207; // brush mode 1: paint the processed result
// Pictures and strings of the panel.
constexpr UINT IDP_RESET_MASK = 3550;
constexpr UINT IDS_HINT_TOOL_ZOOM = 160;
constexpr UINT IDS_HINT_TOOL_HAND = 161;
constexpr UINT IDS_HINT_TOOL_MASKBRUSH = 32800;
constexpr UINT IDS_TIP_SAVE_PRESET = 503;
constexpr UINT IDS_TIP_DELETE_PRESET = 504;

// ---- the preferences dialog and its pages ------------------------------
// Template and controls of the preferences dialog.
constexpr UINT IDD_PREFERENCES = 3349;
constexpr UINT IDC_PREF_PAGE_LIST = 1054;   // the page list
constexpr UINT IDC_PREF_PAGE_HOLDER = 1056; // placeholder of the pages
// The shown names of the three pages.
constexpr UINT IDS_PAGE_TRANSPARENCY = 311;
constexpr UINT IDS_PAGE_SELECTION = 312;
constexpr UINT IDS_PAGE_LANGUAGE = 313;
// The Transparency page.
constexpr UINT IDD_PREF_TRANSPARENCY = 3352;
// Controls of the pages (the Default button and the preview on both pages).
constexpr UINT IDC_PREF_DEFAULT = 1029;
constexpr UINT IDC_PREF_MATTE_PRESETS = 1035;
constexpr UINT IDC_PREF_SWATCH_1 = 2012;
constexpr UINT IDC_PREF_SWATCH_2 = 1031;
constexpr UINT IDC_PREF_PREVIEW = 1032;
constexpr UINT IDC_PREF_CELL_SIZE = 2008;
// The picture of the pages' Default buttons.
constexpr UINT IDP_PREF_DEFAULT = 3345;
// The shown names of the matte presets.
constexpr UINT IDS_MATTE_DARK = 315;
constexpr UINT IDS_MATTE_MEDIUM = 316;
constexpr UINT IDS_MATTE_LIGHT = 317;
// The Selection page.
constexpr UINT IDD_PREF_SELECTION = 3354;
constexpr UINT IDC_PREF_MATTE_SWATCH = 2006;
constexpr UINT IDC_PREF_OPACITY = 2003;
// The Change language page.
constexpr UINT IDD_PREF_LANGUAGE = 3360;
constexpr UINT IDC_PREF_LANGUAGES = 3203;
// The message shown when another language is chosen, and its caption.
constexpr UINT IDS_LANGUAGE_CHANGED = 314;
constexpr UINT IDS_PREFERENCES_CAPTION = 57346;
