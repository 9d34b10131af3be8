// Which settings a backend's run draws with: those of the INI file, loaded
// into the caller's record once the library has opened the file, or the
// record as the caller hands it (the settings window's Test), and what the
// caller changes in them after loading (lumivortex-saver's options).
#pragma once

struct Settings;

enum class SettingsSource {
    IniFile,  // loaded from the INI file into `settings`
    AsGiven,  // `settings` as they are: the INI file is still the library's configuration
};

struct RunSettings {
    Settings* settings;
    SettingsSource source;
    // Applied after loading, never saved; null for nothing.
    void (*adjust)(const void* context, Settings* settings);
    const void* adjust_context;
};
