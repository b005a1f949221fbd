// GIO first: its headers name a member "signals", which Qt's keywords would replace.
#include <gio/gio.h>

#include "desktop/gnome/GnomeHotKeyRegistrar.h"

#include "platform/x11/X11KeySyms.h"

#include <QCoreApplication>
#include <QTimer>

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

const char* const MediaKeysSchema = "org.gnome.settings-daemon.plugins.media-keys";
const char* const CustomSchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
const char* const CustomList = "custom-keybindings";
const std::string CustomBase = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
const std::string OwnPrefix = CustomBase + "zabro-";
// The schemas whose keys are GNOME's own keybindings (each key one accelerator or a list).
const char* const HolderSchemas[] = {
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.shell.keybindings",
    "org.gnome.mutter.keybindings",
    "org.gnome.mutter.wayland.keybindings",
    "org.gnome.settings-daemon.plugins.media-keys",
};
// How long a reading of the holders stands: a registration pass asks for hundreds at once.
constexpr std::chrono::milliseconds HoldersFresh{1000};

struct SettingsDeleter {
    void operator()(GSettings* settings) const { g_object_unref(settings); }
};
using Settings = std::unique_ptr<GSettings, SettingsDeleter>;

bool SchemaInstalled(const char* id) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
    if (!schema) return false;
    g_settings_schema_unref(schema);
    return true;
}

std::vector<std::string> StringList(GSettings* settings, const char* key) {
    std::vector<std::string> out;
    gchar** values = g_settings_get_strv(settings, key);
    for (gchar** value = values; value && *value; ++value) out.emplace_back(*value);
    g_strfreev(values);
    return out;
}

void SetStringList(GSettings* settings, const char* key, const std::vector<std::string>& values) {
    std::vector<const gchar*> pointers;
    for (const std::string& value : values) pointers.push_back(value.c_str());
    pointers.push_back(nullptr);
    g_settings_set_strv(settings, key, pointers.data());
}

bool IsOwnPath(const std::string& path) { return path.rfind(OwnPrefix, 0) == 0; }

// Writes only a value that differs: every write makes the daemon grab that entry anew.
void SetString(GSettings* settings, const char* key, const std::string& value) {
    gchar* current = g_settings_get_string(settings, key);
    const bool same = current && value == current;
    g_free(current);
    if (!same) g_settings_set_string(settings, key, value.c_str());
}

// The accelerators of every key of a schema that holds accelerators: a string, or a list.
void AddAccelerators(GSettings* settings, std::set<std::pair<unsigned, uint32_t>>& out) {
    GSettingsSchema* schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    if (!schema) return;
    gchar** keys = g_settings_schema_list_keys(schema);
    for (gchar** key = keys; key && *key; ++key) {
        GVariant* value = g_settings_get_value(settings, *key);
        auto add = [&out](const char* text) {
            const auto combination = GnomeHotKeyRegistrar::ParseAccelerator(text);
            if (combination.second != 0) out.insert(combination);
        };
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
            add(g_variant_get_string(value, nullptr));
        } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
            const gchar** strings = g_variant_get_strv(value, nullptr);
            for (const gchar** s = strings; s && *s; ++s) add(*s);
            g_free(strings);
        }
        g_variant_unref(value);
    }
    g_strfreev(keys);
    g_settings_schema_unref(schema);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

struct GnomeHotKeyRegistrar::State {
    struct Entry {
        std::string Path;
        std::pair<unsigned, uint32_t> Combination;
    };

    std::string Program;
    Settings MediaKeys;
    std::map<int, Entry> Entries;                              // identifier → its keybinding
    std::map<int, std::pair<int32_t, std::string>> Described;  // identifier → number and name
    std::set<std::string> Leftovers;                           // entries of a killed run, until the list is written
    std::set<std::pair<unsigned, uint32_t>> Holders;
    std::chrono::steady_clock::time_point HoldersRead{};
    bool ListDirty = false;
    QTimer ListTimer;

    Settings EntrySettings(const std::string& path) const {
        return Settings(g_settings_new_with_path(CustomSchema, path.c_str()));
    }

    void ResetEntry(const std::string& path) const {
        Settings entry = EntrySettings(path);
        for (const char* key : {"name", "command", "binding"}) g_settings_reset(entry.get(), key);
    }

    // The settings daemon's list: the user's entries as they were, in their order, then ours.
    void WriteList() {
        ListTimer.stop();
        if (!ListDirty || !MediaKeys) return;
        ListDirty = false;
        std::vector<std::string> list;
        for (const std::string& path : StringList(MediaKeys.get(), CustomList))
            if (!IsOwnPath(path)) list.push_back(path);
        for (const auto& [id, entry] : Entries) list.push_back(entry.Path);
        if (list != StringList(MediaKeys.get(), CustomList)) SetStringList(MediaKeys.get(), CustomList, list);
        // A killed run's entries that this run has not taken over go with the same write.
        for (const std::string& path : Leftovers)
            if (std::find(list.begin(), list.end(), path) == list.end()) ResetEntry(path);
        Leftovers.clear();
    }

    void ListChanged() {
        ListDirty = true;
        // One write for a whole registration pass: the daemon grabs the list anew each time.
        if (!ListTimer.isActive()) ListTimer.start(0);
    }

    const std::set<std::pair<unsigned, uint32_t>>& CurrentHolders() {
        const auto now = std::chrono::steady_clock::now();
        if (HoldersRead != std::chrono::steady_clock::time_point{} && now - HoldersRead < HoldersFresh) return Holders;
        HoldersRead = now;
        Holders.clear();
        for (const char* id : HolderSchemas) {
            if (!SchemaInstalled(id)) continue;
            Settings settings(g_settings_new(id));
            AddAccelerators(settings.get(), Holders);
        }
        for (const std::string& path : StringList(MediaKeys.get(), CustomList)) {
            if (IsOwnPath(path) || path.empty() || path.back() != '/') continue;
            Settings entry = EntrySettings(path);
            gchar* binding = g_settings_get_string(entry.get(), "binding");
            const auto combination = ParseAccelerator(binding);
            g_free(binding);
            if (combination.second != 0) Holders.insert(combination);
        }
        return Holders;
    }
};

GnomeHotKeyRegistrar::GnomeHotKeyRegistrar(std::string program) : Impl(std::make_unique<State>()) {
    Impl->Program = program.empty() ? QCoreApplication::applicationFilePath().toStdString() : std::move(program);
    Impl->ListTimer.setSingleShot(true);
    QObject::connect(&Impl->ListTimer, &QTimer::timeout, [this] { Impl->WriteList(); });
    if (!SchemaInstalled(MediaKeysSchema) || !SchemaInstalled(CustomSchema)) return;
    Impl->MediaKeys.reset(g_settings_new(MediaKeysSchema));
    // What a killed run left never holds a combination against this run, and goes with the
    // first write of the list (at the first turn of the event loop): an entry this run takes
    // over unchanged keeps its grab, so its combination works on without a gap.
    for (const std::string& path : StringList(Impl->MediaKeys.get(), CustomList))
        if (IsOwnPath(path)) Impl->Leftovers.insert(path);
    if (!Impl->Leftovers.empty()) Impl->ListChanged();
}

GnomeHotKeyRegistrar::~GnomeHotKeyRegistrar() { ReleaseAll(); }

bool GnomeHotKeyRegistrar::Available() const { return Impl->MediaKeys != nullptr; }

void GnomeHotKeyRegistrar::DescribeHotKey(int id, int32_t number, const std::string& name) {
    Impl->Described[id] = {number, name};
    if (const auto held = Impl->Entries.find(id); held != Impl->Entries.end()) {
        Settings entry = Impl->EntrySettings(held->second.Path);
        SetString(entry.get(), "name", name);
    }
}

bool GnomeHotKeyRegistrar::RegisterHotKey(int id, unsigned modifiers, unsigned key) {
    Failure = RegistrationFailure::TakenElsewhere;
    if (key == 0) return false;
    if (!Impl->MediaKeys) {
        Failure = RegistrationFailure::Unavailable;
        return false;
    }
    const std::string accelerator = Accelerator(modifiers, key);
    const auto combination = ParseAccelerator(accelerator);
    if (accelerator.empty() || combination.second == 0) {
        Failure = RegistrationFailure::KeyNotOnKeyboard;
        return false;
    }
    const auto held = Impl->Entries.find(id);
    if (held != Impl->Entries.end() && held->second.Combination == combination) return true;
    if (Impl->CurrentHolders().count(combination)) {
        Failure = RegistrationFailure::TakenByDesktop;
        return false;
    }
    for (const auto& [other, entry] : Impl->Entries)
        if (other != id && entry.Combination == combination) return false;

    const std::string path = OwnPrefix + std::to_string(id) + "/";
    const auto described = Impl->Described.find(id);
    const int32_t number = described == Impl->Described.end() ? id : described->second.first;
    const std::string name = described == Impl->Described.end() ? "Zabro" : described->second.second;
    gchar* program = g_shell_quote(Impl->Program.c_str());
    const std::string command = std::string(program) + " --activate " + std::to_string(number);
    g_free(program);
    Settings entry = Impl->EntrySettings(path);
    SetString(entry.get(), "name", name);
    SetString(entry.get(), "command", command);
    SetString(entry.get(), "binding", accelerator);
    const bool listed = held != Impl->Entries.end();
    Impl->Entries[id] = {path, combination};
    if (!listed) Impl->ListChanged();
    return true;
}

bool GnomeHotKeyRegistrar::UnregisterHotKey(int id) {
    const auto held = Impl->Entries.find(id);
    if (held == Impl->Entries.end()) return false;
    const std::string path = held->second.Path;
    Impl->Entries.erase(held);
    // Out of the list first, so the daemon never sees an entry without its keys.
    Impl->ListDirty = true;
    Impl->WriteList();
    Impl->ResetEntry(path);
    return true;
}

void GnomeHotKeyRegistrar::ReleaseAll() {
    if (!Impl->MediaKeys) return;
    std::vector<std::string> paths;
    for (const auto& [id, entry] : Impl->Entries) paths.push_back(entry.Path);
    Impl->Entries.clear();
    Impl->ListDirty = true;
    Impl->WriteList();
    for (const std::string& path : paths) Impl->ResetEntry(path);
    // The writes go out asynchronously: a program about to end waits for them.
    g_settings_sync();
}

std::string GnomeHotKeyRegistrar::Accelerator(unsigned modifiers, unsigned key) {
    const uint32_t keysym = KeysymFromVirtualKey(key);
    char name[64];
    if (keysym == 0 || xkb_keysym_get_name(keysym, name, sizeof name) <= 0) return {};
    std::string text;
    if (modifiers & MOD_SHIFT) text += "<Shift>";
    if (modifiers & MOD_CONTROL) text += "<Control>";
    if (modifiers & MOD_ALT) text += "<Alt>";
    if (modifiers & MOD_WIN) text += "<Super>";
    return text + name;
}

std::pair<unsigned, uint32_t> GnomeHotKeyRegistrar::ParseAccelerator(const std::string& text) {
    // clang-format off
    static const std::pair<const char*, unsigned> Names[] = {
        {"shift", MOD_SHIFT}, {"control", MOD_CONTROL}, {"ctrl", MOD_CONTROL}, {"ctl", MOD_CONTROL},
        {"primary", MOD_CONTROL}, {"alt", MOD_ALT}, {"mod1", MOD_ALT}, {"super", MOD_WIN}, {"mod4", MOD_WIN},
        {"meta", 0x100}, {"hyper", 0x200}, {"mod2", 0x400}, {"mod3", 0x800}, {"mod5", 0x1000}, {"release", 0x2000},
    };
    // clang-format on
    unsigned modifiers = 0;
    size_t at = 0;
    while (at < text.size() && text[at] == '<') {
        const size_t end = text.find('>', at);
        if (end == std::string::npos) return {0, 0};
        const std::string name = Lower(text.substr(at + 1, end - at - 1));
        const auto found =
            std::find_if(std::begin(Names), std::end(Names), [&](const auto& entry) { return name == entry.first; });
        if (found == std::end(Names)) return {0, 0};
        modifiers |= found->second;
        at = end + 1;
    }
    const std::string key = text.substr(at);
    if (key.empty() || key.find_first_of("</ ") != std::string::npos) return {0, 0};
    const xkb_keysym_t keysym = xkb_keysym_from_name(key.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (keysym == XKB_KEY_NoSymbol) return {0, 0};
    return {modifiers, xkb_keysym_to_lower(keysym)};
}
