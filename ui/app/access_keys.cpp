/*
 * Gives menu captions access keys in up to three passes. The first pass reserves every key a
 * caption already marks and settles separators. The second pass marks, top to bottom, the first
 * unused digit or letter in each remaining caption. The third pass, only when asked, appends
 * "(&K)" to captions still without a key, using the last free keys.
 */
#include "access_keys.h"

#include <QList>
#include <QSet>

namespace ui {
namespace {

const QString kKeys = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

QChar keyOf(QChar c) {
    const QChar upper = c.toUpper();
    // Only ASCII characters qualify; a character at 0x80 or above gives no key, whatever its
    // upper-case form.
    return kKeys.contains(upper) && c.unicode() < 0x80 ? upper : QChar();
}

bool isSeparator(const QString& caption) { return caption == QLatin1String("-"); }

// The key the caption marks with "&", or a null QChar ("&&" is a literal "&").
QChar markedKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        // A doubled ampersand is skipped whole, so "A&&B&C" marks C.
        if (caption[i + 1] == u'&') { ++i; continue; }
        // Only the first real marker counts. A marker before a non-key character yields null, so
        // that item is handled by the second pass.
        return keyOf(caption[i + 1]);
    }
    return {};
}

}  // namespace

QStringList captionsWithAccessKeys(const QStringList& designed, bool appendWhenNoFreeCharacter) {
    QStringList shown = designed;
    QSet<QChar> taken;
    QList<bool> done(designed.size(), false);
    for (qsizetype i = 0; i < designed.size(); ++i) {
        if (isSeparator(designed[i])) { done[i] = true; continue; }
        const QChar key = markedKey(designed[i]);
        // Marked keys are all reserved before any automatic choice, so an earlier item can never
        // take a later item's designed key.
        if (!key.isNull()) { taken.insert(key); done[i] = true; }
    }

    QList<qsizetype> withoutCharacter;
    for (qsizetype i = 0; i < designed.size(); ++i) {
        if (done[i]) continue;
        const QString& caption = designed[i];
        qsizetype at = -1;
        for (qsizetype j = 0; j < caption.size() && at < 0; ++j) {
            const QChar key = keyOf(caption[j]);
            // For example, with "File" then "Format", File takes F, and Format, finding F taken,
            // marks o as "F&ormat".
            if (!key.isNull() && !taken.contains(key)) { at = j; taken.insert(key); }
        }
        if (at >= 0) shown[i] = caption.left(at) + u'&' + caption.mid(at);
        else withoutCharacter.append(i);
    }

    if (!appendWhenNoFreeCharacter || withoutCharacter.isEmpty()) return shown;
    QString free;
    for (QChar key : kKeys)
        if (!taken.contains(key)) free.append(key);
    // Suppose 30 keys are free and 2 captions lack a key: first is 28, so they get the last two
    // free keys in order. With fewer free keys than captions, first is 0 and the surplus captions
    // stay as designed.
    const qsizetype first = qMax<qsizetype>(0, free.size() - withoutCharacter.size());
    for (qsizetype n = 0; n < withoutCharacter.size() && first + n < free.size(); ++n) {
        const qsizetype i = withoutCharacter[n];
        shown[i] = designed[i] + QStringLiteral("(&") + free[first + n] + u')';
    }
    return shown;
}

}  // namespace ui
