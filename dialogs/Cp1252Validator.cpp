/*
 * Keeps line edits to characters that Windows-1252 can store and tells the user what was removed.
 * On each change the validator filters the text and hands the removed characters to Dropped;
 * WatchCp1252 makes that callback add them to a note and enlarge the window if the note needs
 * room. The loops step by whole characters, so a surrogate pair is never split.
 */
#include "dialogs/Cp1252Validator.h"

#include "platform/Cp1252.h"

#include <QLayout>
#include <QLineEdit>
#include <QStringList>

namespace {

bool Storable(const QString& character) { return ToCp1252Exact(character).has_value(); }

// One character: a code point, a surrogate pair taken whole.
qsizetype CharacterLength(const QString& text, qsizetype at) {
    // A lone surrogate counts as one unit, so the loops always move on.
    return text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

}  // namespace

QString UnstorableCharacters(const QString& text) {
    QStringList dropped;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = CharacterLength(text, at);
        const QString character = text.mid(at, length);
        if (!Storable(character) && !dropped.contains(character)) dropped << character;
        at += length;
    }
    return dropped.join(QString());
}

QString UnstorableText(const QString& dropped) {
    QStringList characters;
    for (qsizetype at = 0; at < dropped.size();) {
        const qsizetype length = CharacterLength(dropped, at);
        characters << dropped.mid(at, length);
        at += length;
    }
    QString list = characters.value(0);
    // Three characters a, b, c read "a, b and c"; an empty list leaves the text empty.
    for (qsizetype i = 1; i < characters.size(); ++i)
        list += (i + 1 == characters.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + characters[i];
    return QStringLiteral("Zabro's files hold Western European characters only (Windows-1252): ") + list +
           QStringLiteral(" cannot be stored");
}

// Never refuses input: it rewrites text and cursor in place and returns Acceptable.
QValidator::State TCp1252Validator::validate(QString& input, int& pos) const {
    if (ToCp1252Exact(input)) return Acceptable;
    QString kept;
    int keptPos = pos;
    for (qsizetype at = 0; at < input.size();) {
        const qsizetype length = CharacterLength(input, at);
        const QString character = input.mid(at, length);
        if (Storable(character))
            kept += character;
        else if (at < pos)
            keptPos -= int(std::min<qsizetype>(length, pos - at));
        at += length;
    }
    const QString dropped = UnstorableCharacters(input);
    input = kept;
    pos = keptPos;
    if (Dropped) Dropped(dropped);
    return Acceptable;
}

void WatchCp1252(QLineEdit* edit, QLabel* note) {
    // The edit is the parent and deletes the validator; setValidator does not take ownership.
    auto* validator = new TCp1252Validator(edit);
    // Typed one by one, the characters would replace each other in the note: it names every
    // character dropped since the dialog opened, and stays while the dialog is open.
    validator->Dropped = [note](const QString& dropped) {
        const QString before = note->property("Dropped").toString();
        // The list lives in the note itself, so edits sharing a note add to one list, and repeats
        // are filtered out here.
        const QString all = UnstorableCharacters(before + dropped);
        note->setProperty("Dropped", all);
        note->setText(UnstorableText(all));
        note->show();
        // A window does not grow by itself for a wrapped line: it is made tall enough here.
        QWidget* window = note->window();
        if (QLayout* layout = window->layout()) {
            // Brings the layout up to date with the note just shown, before its height is asked
            // for.
            layout->activate();
            const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(window->width())
                                                           : layout->totalMinimumSize().height();
            if (window->height() < needed) window->resize(window->width(), needed);
        }
    };
    edit->setValidator(validator);
}
