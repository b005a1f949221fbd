#pragma once
// Stand-ins for the types of KDE's global shortcut library that KGlobalAccel's D-Bus interface
// names, so that its typed proxy builds with Qt alone. Only their names matter: the registrar
// calls none of the methods that carry them.
#include <QKeySequence>
#include <QList>
#include <QMetaType>
#include <QString>

struct KGlobalShortcutInfo {
    QString ContextUniqueName, ContextFriendlyName, ComponentUniqueName, ComponentFriendlyName, UniqueName,
        FriendlyName;
    QList<int> Keys, DefaultKeys;
};
Q_DECLARE_METATYPE(KGlobalShortcutInfo)

namespace KGlobalAccel {
enum MatchType { Equal, Shadows, Shadowed };
}
Q_DECLARE_METATYPE(KGlobalAccel::MatchType)
