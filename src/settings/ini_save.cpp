// Saving the live settings: the INI file is replaced whole or not at all.
#include "settings/ini_file.h"

#include <allegro.h>
#include <cerrno>
#include <string>

#include "settings/ini_text_guard.h"
#include "settings/settings.h"
#include "system/file_access.h"
#include "system/file_replace.h"

namespace {

// A value as the reader gives it back: without blanks around it.
std::string trimmed(const char* value)
{
    std::string v = value;
    size_t first = v.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return v.substr(first, v.find_last_not_of(" \t") - first + 1);
}

// Every section, key and value of the selected configuration, as one text.
std::string config_entries()
{
    std::string out;
    auto add_section = [&out](const char* section) {
        const char** names = nullptr;
        int n = list_config_entries(section, &names);
        for (int i = 0; i < n; i++) {
            out.append(section ? section : "").append("\n");
            out.append(names[i]).append("\n");
            out.append(trimmed(get_config_string(section, names[i], ""))).append("\n");
        }
        free_config_entries(&names);
    };
    add_section(nullptr);
    const char** sections = nullptr;
    int n = list_config_sections(&sections);
    for (int i = 0; i < n; i++)
        add_section(sections[i]);
    free_config_entries(&sections);
    return out;
}

// Allegro's flush reports nothing, not even a short write on a full disk:
// the file must read back as the configuration it was written from.
bool written_whole(const std::string& file, int flush_errno, std::string* text)
{
    if (flush_errno == ENOSPC || flush_errno == EDQUOT || flush_errno == EIO || flush_errno == EFBIG)
        return false;
    if (!read_regular_file(file, text) || config_text_for_reader(text->data(), text->size()) != *text)
        return false;
    std::string expected = config_entries();
    push_config_state();
    set_config_data(text->data(), (int)text->size());
    bool same = config_entries() == expected;
    pop_config_state();
    return same;
}

}  // namespace

bool save_settings(const Settings* settings)
{
    char path[FILE_NAME_SIZE];
    ini_file_path(path, sizeof path);
    return save_settings_to(settings, path);
}

bool save_settings_to(const Settings* settings, const char* path)
{
    // The folder is created on the first save.
    char folder[FILE_NAME_SIZE];
    replace_filename(folder, path, "", sizeof folder);
    if (folder[0] && !directory_is_writable(folder))
        make_directories(folder);

    // Comments and keys of others survive, so a file that is there but
    // cannot be read is not replaced.
    std::string old_text;
    if (!read_file_to_replace(path, &old_text))
        return false;
    old_text = config_text_for_reader(old_text.data(), old_text.size());

    // The library writes the new file, never the old one in place; afterwards
    // it holds the text in memory only, so nothing writes the file behind us.
    FileReplacement replacement;
    if (!begin_file_replacement(path, old_text, &replacement)) {
        set_config_data(old_text.data(), (int)old_text.size());
        return false;
    }
    set_config_file(replacement.temporary.c_str());
    // Saving only reads the record.
    transfer_settings(const_cast<Settings*>(settings), true);
    errno = 0;
    flush_config_file();
    int flush_errno = errno;
    std::string new_text;
    bool saved = written_whole(replacement.temporary, flush_errno, &new_text) &&
                 commit_file_replacement(&replacement);
    if (!saved)
        abandon_file_replacement(&replacement);
    const std::string& kept = saved ? new_text : old_text;
    set_config_data(kept.data(), (int)kept.size());
    return saved;
}
