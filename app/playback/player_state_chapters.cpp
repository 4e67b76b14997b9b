// The chapter list of the "Chapters" button.
#include "playback/player_screen_state.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "l10n/l_texts.h"
#include "playback/chapter_picker_model.h"

// Opens a dialog with the timeline's chapters and seeks to the start time that comes back. The
// page guard is tested after each wait, so a page closed meanwhile is not touched; without a
// timeline or chapters no dialog opens.
void PlayerScreenState::pickChapter()
{
    launch(chapterPicker());
}

QCoro::Task<void> PlayerScreenState::chapterPicker()
{
    return runChapterPicker(standing());
}

QCoro::Task<void> PlayerScreenState::runChapterPicker(Guard page)
{
    if (!page || !m_timeline || m_timeline->chapters.isEmpty())
        co_return;
    // The controls stay while the list is open.
    m_hideTimer.stop();
    auto *model = new ChapterPickerModel(m_timeline->chapters, currentPosition(), m_sheets);
    const QString kind = QString::fromLatin1(ChapterPickerModel::kind);
    const QVariantMap args{{QStringLiteral("title"), LTexts::instance().text(QStringLiteral("playerChapters"))}};
    const QVariant answer = co_await DialogService::instance()->open(kind, args, model);
    if (!page)
        co_return;
    // An invalid answer carries no start time, so playback stays where it is.
    if (answer.isValid()) {
        const double start = answer.toDouble();
        co_await seekTo(start);
        if (!page)
            co_return;
    }
    // Needed with or without a choice, because the hide timer was stopped above.
    bumpControls();
}
