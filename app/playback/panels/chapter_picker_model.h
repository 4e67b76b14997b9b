#pragma once

#include "playback/timeline.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "playback/seekbar/trickplay_sheets.h"

// What the chapter list shows, fixed when it opens: one row per chapter
// (its name, the clock text of its start, the start and the time of its
// thumbnail), the chapter playing then, and the file's thumbnail sheets
// (null: numbered badges). The view answers with the chosen chapter's
// start, or closes without an answer.
class ChapterPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    Q_PROPERTY(int current READ current CONSTANT)
    Q_PROPERTY(TrickplaySheets *sheets READ sheets CONSTANT)

public:
    static constexpr auto kind = "chapterPicker";

    ChapterPickerModel(const QList<Chapter> &chapters, double position, TrickplaySheets *sheets,
                       QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    int current() const { return m_current; }
    TrickplaySheets *sheets() const { return m_sheets; }

private:
    QVariantList m_rows;
    int m_current = 0;
    QPointer<TrickplaySheets> m_sheets;
};
