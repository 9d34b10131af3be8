// The About box's texts.
#include "dialog/about_box.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "gtk_dialog/about_window.h"
#include "lumivortex_version.h"
#include "system/linked_library.h"

// allegro_id of the linked library reads "Allegro <version>, <platform>".
static void linked_allegro_id(std::string* version, std::string* platform)
{
    *version = ALLEGRO_VERSION_STR;
    *platform = ALLEGRO_PLATFORM_STR;
    // The two macros set above come from the headers at compile time and stay in place whenever
    // the running library's id has another form.
    const char* prefix = "Allegro ";
    const char* id = allegro_id;
    if (strncmp(id, prefix, strlen(prefix)) != 0)
        return;
    id += strlen(prefix);
    const char* comma = strstr(id, ", ");
    // Both parts must be non-empty. The match covers the comma and the space, so comma[2] is at
    // worst the terminator.
    if (!comma || comma == id || !comma[2])
        return;
    // With "Allegro 4.4.2, Unix" the version becomes "4.4.2" and the platform "Unix".
    version->assign(id, comma - id);
    *platform = comma + 2;
}

AboutBoxTexts about_box_texts(const Settings& s)
{
    std::string version, platform;
    linked_allegro_id(&version, &platform);
    bool static_build = is_in_executable((const void*)&_install_allegro_version_check);
    return AboutBoxTexts{"About Lumivortex (version " LUMIVORTEX_VERSION ")", "Built using Allegro " + version,
                         "with the " + platform + " build" + (static_build ? " (Static-build)" : " (Shared-build)"),
                         std::string("INI settings name: ") + s.settingsname};
}

void show_about_box(SettingsWindow* owner, const Settings& s)
{
    AboutBoxTexts texts = about_box_texts(s);
    // AboutTexts borrows these character pointers, so the local texts must stay alive until the
    // call returns.
    show_about_window(owner, AboutTexts{texts.title.c_str(), texts.version.c_str(), texts.build.c_str(),
                                        texts.settings_name.c_str()});
}
