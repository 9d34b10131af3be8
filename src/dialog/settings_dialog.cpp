#include "dialog/settings_dialog.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>

#include "dialog/about_box.h"
#include "dialog/browse.h"
#include "dialog/control_states.h"
#include "dialog/live_settings.h"
#include "dialog/mode_lists.h"
#include "display/library_start.h"
#include "fullscreen/display_setup.h"
#include "resources/dialog_ids.h"
#include "resources/dialog_templates.h"
#include "settings/ini_file.h"
#include "win_dialogs/dialog_template.h"
#include "win_dialogs/dropped_files.h"
#include "win_dialogs/message_box.h"

// Taken when the dialog opens; Cancel gives it back.
static Settings backup_settings;
// What configure_settings was given, while the dialog runs.
static DialogHost dialog_host = {nullptr, nullptr};

// Numeric fields take at most this many typed characters, and only this
// many are read back.
const int NUMBER_FIELD_LIMIT = 12;

static const char MISSING_IMAGE_TEXT[] = "The file does not exist\nEither change the file-name or change the image-source.";
static const char RESTORE_TEXT[] = "Restoring the default settings will overwrite the current settings. Continue?";
static const char TEST_FAILED_TEXT[] = "Something went wrong while testing the screensaver";

int configure_settings(HWND parent, const DialogHost& host)
{
    if (!start_library(true, true, &live_settings))
        return -1;
    mode_list = get_gfx_mode_list(FULL_SCREEN_DRIVER);
    if (!mode_list) {
        allegro_exit();
        return -1;
    }
    // The list is plain memory of ours; the library is not needed meanwhile.
    allegro_exit();
    dialog_host = host;
    use_dialog_templates(find_dialog_template);
    INT_PTR shown = DialogBoxParamA(dialog_host.instance, SETTINGS_DIALOG, parent, settings_dialog_proc, 0);
    dialog_host = DialogHost{nullptr, nullptr};
    destroy_gfx_mode_list(mode_list);
    mode_list = nullptr;
    return shown == -1 ? -1 : 0;
}

// --- putting values into controls -------------------------------------------

// The radio button for `value` within first ... last, or 0 (none) for a value
// outside the group.
static int radio_for(int first, int last, int value)
{
    return value >= 1 && value <= last - first + 1 ? first + value - 1 : 0;
}

static void show_float(HWND dialog, int id, float value)
{
    char text[64];
    snprintf(text, sizeof text, "%f", value);
    SetDlgItemTextA(dialog, id, text);
    SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, NUMBER_FIELD_LIMIT, 0);
}

static void show_check(HWND dialog, int id, int32_t value)
{
    CheckDlgButton(dialog, id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
}

static int32_t* colour_space_flag(int id)
{
    int index = id - ID_FLAG_FIRST;
    int32_t* flags = index < 3 ? live_settings.ColorSpaceFlags_RGB
                     : index < 6 ? live_settings.ColorSpaceFlags_HSV
                                 : live_settings.ColorSpaceFlags_HLS;
    return &flags[index % 3];
}

// Everything whose enabling depends on the image source.
static void refresh_source_controls(HWND dialog)
{
    update_source_controls(dialog);
    update_wrap_control(dialog);
    update_intensity_controls(dialog);
    update_zoom_control(dialog);
    update_aspect_control(dialog);
    update_expand_control(dialog);
    update_effect_controls(dialog);
}

void fill_settings_dialog(HWND dialog)
{
    Settings& s = live_settings;
    show_float(dialog, ID_GLOBAL_SPEED, s.GlobalSpeed);
    CheckRadioButton(dialog, ID_NO_IMAGE, ID_IMAGE_FILE, radio_for(ID_NO_IMAGE, ID_IMAGE_FILE, s.ImageSource));
    refresh_source_controls(dialog);
    SetDlgItemTextA(dialog, ID_IMAGE_FILE_NAME, s.ImageFileName);
    CheckRadioButton(dialog, ID_IMAGE_RESOLUTION, ID_CUSTOM_RESOLUTION,
                     radio_for(ID_IMAGE_RESOLUTION, ID_CUSTOM_RESOLUTION, s.ImageResSource));
    update_resolution_lists(dialog);
    fill_mode_lists(dialog);
    show_check(dialog, ID_ZOOM, s.ZoomImageToScreen);
    show_check(dialog, ID_MAINTAIN_ASPECT, s.MaintainAspectWhenZooming);
    show_check(dialog, ID_EXPAND_PLASMA, s.ExpandPlasmaToFillScreen);
    show_check(dialog, ID_CONFINE_EVERYTHING, s.ConfineEverythingToSquare);
    show_float(dialog, ID_PLASMA_SPEED, s.GlobalPlasmaSpeed);
    show_float(dialog, ID_SEED_MULTIPLIER, s.GlobalPlasmaSeedMultiplier);
    show_check(dialog, ID_FULL_INTENSITY_WRAP, s.FullIntensityWrap);
    char text[16];
    snprintf(text, sizeof text, "%d", s.Intensity);
    SetDlgItemTextA(dialog, ID_INTENSITY, text);
    SendDlgItemMessageA(dialog, ID_INTENSITY, EM_LIMITTEXT, NUMBER_FIELD_LIMIT, 0);
    show_float(dialog, ID_RISE_TIME, s.IntensityRiseTime);
    show_check(dialog, ID_CONFINE_LISSAJOUSSES, s.ConfineLissajoussesToSquare);
    show_float(dialog, ID_COLOUR_SPEED, s.GlobalPlasmaColourSpeed);
    CheckRadioButton(dialog, ID_SIMPLE_PALETTE, ID_CUSTOM_PALETTE,
                     radio_for(ID_SIMPLE_PALETTE, ID_CUSTOM_PALETTE, s.PaletteSource));
    CheckRadioButton(dialog, ID_FUNKY_RGB, ID_FUNKY_HLS,
                     radio_for(ID_FUNKY_RGB, ID_FUNKY_HLS, s.FunkyPaletteEffectColourSpace));
    SetDlgItemTextA(dialog, ID_PALETTE_FILE_NAME, s.ExternalPaletteFileName);
    CheckRadioButton(dialog, ID_EFFECT_RGB, ID_EFFECT_HLS, radio_for(ID_EFFECT_RGB, ID_EFFECT_HLS, s.UseColorSpace));
    for (int id = ID_FLAG_FIRST; id <= ID_FLAG_LAST; id++)
        show_check(dialog, id, *colour_space_flag(id));
}

// --- reading values back ------------------------------------------------------

static void read_float(HWND dialog, int id, float* field)
{
    char text[NUMBER_FIELD_LIMIT + 1];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    *field = (float)atof(text);
}

static int32_t checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

static float* float_field(int id)
{
    switch (id) {
    case ID_GLOBAL_SPEED: return &live_settings.GlobalSpeed;
    case ID_PLASMA_SPEED: return &live_settings.GlobalPlasmaSpeed;
    case ID_SEED_MULTIPLIER: return &live_settings.GlobalPlasmaSeedMultiplier;
    case ID_RISE_TIME: return &live_settings.IntensityRiseTime;
    case ID_COLOUR_SPEED: return &live_settings.GlobalPlasmaColourSpeed;
    default: return nullptr;
    }
}

// --- buttons ---------------------------------------------------------------------

static void press_ok(HWND dialog)
{
    if (live_settings.ImageSource == ImageFile && !exists(live_settings.ImageFileName))
        MessageBoxA(dialog, MISSING_IMAGE_TEXT, "Just a friendly little warning", MB_ICONERROR | MB_OK);
    char path[FILE_NAME_SIZE];
    bool saved = false;
    if (start_library(false, false, nullptr)) {
        ini_file_path(path, sizeof path);
        saved = save_settings(&live_settings);
        allegro_exit();
    } else {
        snprintf(path, sizeof path, "%s", INI_FILE_NAME);
    }
    if (!saved) {
        // Nothing is lost: the dialog stays open with every edit.
        char text[FILE_NAME_SIZE + 64];
        snprintf(text, sizeof text, "Couldn't save the settings to %s", path);
        MessageBoxA(dialog, text, "Gah!", MB_ICONERROR | MB_OK);
        return;
    }
    EndDialog(dialog, 1);
}

static void press_cancel(HWND dialog)
{
    assign_settings(&live_settings, &backup_settings);
    EndDialog(dialog, 0);
}

static void press_restore_defaults(HWND dialog)
{
    if (MessageBoxA(dialog, RESTORE_TEXT, "Just a little warning", MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    assign_settings(&live_settings, &default_settings);
    fill_settings_dialog(dialog);
}

static void press_test(HWND dialog)
{
    // Only a dialog opened by configure_settings has a run to test.
    if (!dialog_host.run_test)
        return;
    int result = dialog_host.run_test();
    // The full-screen window took the keyboard; the desktop gives it back on
    // Windows, an X server without a window manager does not.
    SetForegroundWindow(dialog);
    if (result == -1)
        MessageBoxA(dialog, TEST_FAILED_TEXT, "Eek!", MB_OK);
}

static void press_browse(HWND dialog, int field)
{
    char name[BROWSE_BUFFER_SIZE];
    GetDlgItemTextA(dialog, field, name, FILE_NAME_SIZE);
    if (browse_for_image(name, dialog))
        SetDlgItemTextA(dialog, field, name);
}

static INT_PTR drop_files(HWND dialog, HDROP drop)
{
    if (DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0) == 0)
        return TRUE;
    char path[FILE_NAME_SIZE - 1];
    if (DragQueryFileA(drop, 0, path, sizeof path) == 0)
        return TRUE;
    if (live_settings.ImageSource == ImageFile) {
        SetDlgItemTextA(dialog, ID_IMAGE_FILE_NAME, path);
        return TRUE;
    }
    if (live_settings.ImageSource == NoImage && live_settings.PaletteSource == CustomPalette) {
        SetDlgItemTextA(dialog, ID_PALETTE_FILE_NAME, path);
        return TRUE;
    }
    return FALSE;
}

// --- the command table ---------------------------------------------------------

static INT_PTR on_command(HWND dialog, int id, unsigned code)
{
    Settings& s = live_settings;
    if (id >= ID_NO_IMAGE && id <= ID_IMAGE_FILE) {
        s.ImageSource = id - ID_NO_IMAGE + 1;
        refresh_source_controls(dialog);
        return TRUE;
    }
    if (id >= ID_FLAG_FIRST && id <= ID_FLAG_LAST) {
        *colour_space_flag(id) = checked(dialog, id);
        return TRUE;
    }
    if (float* field = float_field(id)) {
        if (code != EN_UPDATE)
            return FALSE;
        read_float(dialog, id, field);
        return TRUE;
    }
    switch (id) {
    case ID_IMAGE_FILE_NAME:
    case ID_PALETTE_FILE_NAME:
        if (code != EN_UPDATE)
            return FALSE;
        GetDlgItemTextA(dialog, id, id == ID_IMAGE_FILE_NAME ? s.ImageFileName : s.ExternalPaletteFileName,
                        FILE_NAME_SIZE);
        return TRUE;
    case ID_INTENSITY: {
        if (code != EN_UPDATE)
            return FALSE;
        char text[NUMBER_FIELD_LIMIT + 1];
        GetDlgItemTextA(dialog, id, text, sizeof text);
        s.Intensity = (uint8_t)(atol(text) & 0xFF);
        return TRUE;
    }
    case ID_BROWSE_IMAGE:
        press_browse(dialog, ID_IMAGE_FILE_NAME);
        return TRUE;
    case ID_BROWSE_PALETTE:
        press_browse(dialog, ID_PALETTE_FILE_NAME);
        return TRUE;
    case ID_IMAGE_RESOLUTION:
    case ID_CUSTOM_RESOLUTION:
        s.ImageResSource = id == ID_CUSTOM_RESOLUTION ? CustomResolution : ImageResolution;
        update_resolution_lists(dialog);
        return TRUE;
    case ID_RESOLUTION_LIST:
        return code == CBN_SELCHANGE ? resolution_selected(dialog) : FALSE;
    case ID_DEPTH_LIST:
        return code == CBN_SELCHANGE ? depth_selected(dialog) : FALSE;
    case ID_ZOOM:
        s.ZoomImageToScreen = checked(dialog, id);
        update_aspect_control(dialog);
        update_expand_control(dialog);
        return TRUE;
    case ID_MAINTAIN_ASPECT:
        s.MaintainAspectWhenZooming = checked(dialog, id);
        update_expand_control(dialog);
        return TRUE;
    case ID_EXPAND_PLASMA:
        s.ExpandPlasmaToFillScreen = checked(dialog, id);
        update_expand_control(dialog);
        return TRUE;
    case ID_CONFINE_EVERYTHING:
        s.ConfineEverythingToSquare = checked(dialog, id);
        return TRUE;
    case ID_CONFINE_LISSAJOUSSES:
        s.ConfineLissajoussesToSquare = checked(dialog, id);
        return TRUE;
    case ID_FULL_INTENSITY_WRAP:
        s.FullIntensityWrap = checked(dialog, id);
        update_intensity_controls(dialog);
        return TRUE;
    case ID_SIMPLE_PALETTE:
    case ID_FUNKY_PALETTE:
    case ID_CUSTOM_PALETTE:
        s.PaletteSource = id - ID_SIMPLE_PALETTE + 1;
        update_palette_controls(dialog);
        update_wrap_control(dialog);
        update_intensity_controls(dialog);
        return TRUE;
    case ID_FUNKY_RGB:
    case ID_FUNKY_HSV:
    case ID_FUNKY_HLS:
        s.FunkyPaletteEffectColourSpace = id - ID_FUNKY_RGB + 1;
        return TRUE;
    case ID_EFFECT_RGB:
    case ID_EFFECT_HSV:
    case ID_EFFECT_HLS:
        s.UseColorSpace = id - ID_EFFECT_RGB + 1;
        update_effect_controls(dialog);
        return TRUE;
    case ID_OK:
        press_ok(dialog);
        return TRUE;
    case ID_CANCEL:
        press_cancel(dialog);
        return TRUE;
    case ID_ABOUT:
        DialogBoxParamA(dialog_host.instance, ABOUT_DIALOG, dialog, about_dialog_proc, 0);
        return TRUE;
    case ID_TEST:
        press_test(dialog);
        return TRUE;
    case ID_RESTORE_DEFAULTS:
        press_restore_defaults(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR settings_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        construct_settings(&backup_settings);
        assign_settings(&backup_settings, &live_settings);
        fill_settings_dialog(dialog);
        return TRUE;
    case WM_CLOSE:
        PostMessageA(dialog, WM_COMMAND, ID_CANCEL, 0);
        return TRUE;
    case WM_DESTROY:
        return TRUE;
    case WM_DROPFILES:
        return drop_files(dialog, (HDROP)wparam);
    case WM_COMMAND:
        return on_command(dialog, (int)LOWORD(wparam), HIWORD(wparam));
    default:
        return FALSE;
    }
}
