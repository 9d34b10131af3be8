// Small file-system questions the settings store asks.
#pragma once

// This process may create files in the folder.
bool directory_is_writable(const char* path);
// Creates the folder and its missing parents, private to the user.
bool make_directories(const char* path);
// The user's configuration folder: $XDG_CONFIG_HOME when it is absolute,
// else .config in $HOME (or in the account's home when $HOME is not set).
// False when neither is usable.
bool user_config_directory(char* out, int size);
