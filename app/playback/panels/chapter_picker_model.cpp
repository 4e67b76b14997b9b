/*
 * Turns the file's chapters into display rows once, in the constructor, and works out there which
 * chapter the given position falls in, so neither follows playback afterwards.
 */
#include "playback/panels/chapter_picker_model.h"

#include "playback/player_moments.h"
#include "playback/player_screen_state.h"
#include "playback/seekbar/trickplay_sheets.h"

using namespace Qt::StringLiterals;

namespace {

// A chapter's thumbnail is taken this long after its start.
constexpr double thumbnailAfter = 1;

} // namespace

ChapterPickerModel::ChapterPickerModel(const QList<Chapter> &chapters, double position, TrickplaySheets *sheets,
                                       QObject *parent)
    : QObject(parent), m_current(PlayerMoments::chapterIndexAt(chapters, position)), m_sheets(sheets)
{
    for (int i = 0; i < chapters.size(); ++i) {
        // A chapter starting at 90 gets start 90 and thumbnail 91: the picture is looked up
        // slightly later, while the row keeps the exact start to answer with.
        m_rows << QVariantMap{{u"title"_s, PlayerMoments::chapterName(chapters, i)},
                              {u"time"_s, PlayerScreenState::clockText(chapters[i].start)},
                              {u"start"_s, chapters[i].start},
                              {u"thumbnail"_s, chapters[i].start + thumbnailAfter}};
    }
}
