// Runs the settings dialog in this process on a private Xvfb and drives it
// through the dialog manager's user-side calls. Message boxes are answered
// by the harness and recorded.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dialog/live_settings.h"
#include "dialog/mode_lists.h"
#include "dialog/settings_dialog.h"
#include "resources/dialog_ids.h"
#include "resources/dialog_templates.h"
#include "settings/settings.h"
#include "win_dialogs/dialog_manager.h"
#include "win_dialogs/dialog_simulation.h"
#include "win_dialogs/message_box.h"
#include "win_dialogs/open_file_dialog.h"
#include "xvfb_server.h"

struct RecordedBox {
    HWND owner;
    std::string text;
    std::string title;
    UINT type;
};

inline std::vector<RecordedBox> message_boxes;
inline int yes_no_answer = IDYES;

inline int answer_message_box(HWND owner, const char* text, const char* title, UINT type)
{
    message_boxes.push_back({owner, text, title, type});
    return (type & 0x0F) == MB_YESNO ? yes_no_answer : IDOK;
}

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        server = new XvfbServer();
        ASSERT_TRUE(server->ok());
        setenv("DISPLAY", server->display.c_str(), 1);
        // The configuration role has run the library once before the dialog opens.
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        allegro_exit();
        set_message_box_hook(answer_message_box);
    }
    void TearDown() override { delete server; }
    XvfbServer* server = nullptr;
};

inline ::testing::Environment* const display_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// A mode list of our own, sorted as the driver sorts it.
struct ModeList {
    std::vector<GFX_MODE> modes;
    GFX_MODE_LIST list{};
    explicit ModeList(std::vector<GFX_MODE> m) : modes(std::move(m))
    {
        list.num_modes = (int)modes.size();
        list.mode = modes.empty() ? nullptr : modes.data();
    }
};

inline ModeList& desktop_modes()
{
    static ModeList modes({{640, 480, 8}, {640, 480, 16}, {640, 480, 32}, {1024, 768, 8}, {1024, 768, 16},
                           {1024, 768, 32}});
    return modes;
}

// What a test does once dialog 105 (and any dialog it opens) is on screen.
using DialogBody = std::function<void(HWND dialog, int template_id)>;

inline void call_body(HWND dialog, int template_id, void* data)
{
    (*(DialogBody*)data)(dialog, template_id);
    // A dialog the body left open is closed, so a failing test cannot hang.
    EndDialog(dialog, -2);
}

// Opens the settings dialog over the live settings and the given modes.
inline INT_PTR run_settings_dialog(DialogBody body, ModeList& modes = desktop_modes())
{
    mode_list = &modes.list;
    message_boxes.clear();
    set_dialog_shown_hook(call_body, &body);
    use_dialog_templates(find_dialog_template);
    INT_PTR result = DialogBoxParamA(nullptr, SETTINGS_DIALOG, 0, settings_dialog_proc, 0);
    set_dialog_shown_hook(nullptr, nullptr);
    mode_list = nullptr;
    return result;
}

inline std::string item_text(HWND dialog, int id)
{
    char text[1024];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

inline bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
inline bool is_checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The texts of a drop-down list's entries, and of its selected entry ("" without one).
inline std::vector<std::string> list_texts(HWND dialog, int id)
{
    std::vector<std::string> texts;
    LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++)
        texts.push_back(list_entry_text(dialog, id, (int)i));
    return texts;
}

inline std::string selected_text(HWND dialog, int id)
{
    LRESULT selected = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? "" : list_entry_text(dialog, id, (int)selected);
}

inline void reset_settings()
{
    assign_settings(&live_settings, &default_settings);
    yes_no_answer = IDYES;
}
