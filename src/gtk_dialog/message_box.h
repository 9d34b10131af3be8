// Modal message boxes over the settings window.
#pragma once

#include <string>

struct SettingsWindow;

enum MessageIcon {
    MessageNoIcon,
    MessageErrorIcon,
    MessageWarningIcon,
};

// An OK box; `owner` may be null.
void show_message(SettingsWindow* owner, const char* title, const char* text, MessageIcon icon);
// A Yes/No box: true for Yes; closing it is No.
bool ask_yes_no(SettingsWindow* owner, const char* title, const char* text, MessageIcon icon);

// Tests answer the boxes instead of a person: the hook gets each box and
// returns the Yes/No answer (ignored for an OK box). Null shows them.
struct MessageRequest {
    std::string title;
    std::string text;
    MessageIcon icon;
    bool yes_no;
};
using MessageHook = bool (*)(const MessageRequest& request);
void set_message_hook(MessageHook hook);
