/*
 * Pairs each asynchronous libmpv call with a coroutine that sleeps until its answer comes. A
 * request registers a Reply under a fresh id, passes that id to libmpv and hands the result of the
 * call to finish(), which waits on the reply's latch. answer() finds the same Reply by the id in
 * the event, fills it in and opens the latch. An entry leaves the tables when libmpv refuses the
 * call, when it is answered, or in failAll().
 */
#include "playback/engine/mpv/mpv_requests.h"

#include "playback/engine/engine_disposed.h"
#include "playback/engine/mpv/mpv_node_builder.h"
#include "playback/engine/turn_queue.h"

#include <mpv/client.h>

MpvRequests::MpvRequests(std::shared_ptr<TurnQueue> turns) : m_turns(std::move(turns)) {}

std::shared_ptr<MpvRequests::Reply> MpvRequests::newReply()
{
    auto reply = std::make_shared<Reply>();
    reply->id = m_nextId++;
    m_replies.emplace(reply->id, reply);
    return reply;
}

QCoro::Task<MpvRequests::Reply> MpvRequests::finish(std::shared_ptr<Reply> reply, int issued)
{
    // A refused call gets no reply event, so its entries must go here; otherwise writing() would
    // keep returning true for that name.
    if (issued < 0) {
        m_replies.erase(reply->id);
        m_writes.remove(reply->id);
        reply->error = issued;
        co_return *reply;
    }
    // `this` may be gone once the reply came: only the shared parts are read.
    const auto turns = m_turns;
    co_await reply->done->wait();
    if (turns->disposed())
        throw EngineDisposed();
    co_return *reply;
}

QCoro::Task<MpvRequests::Reply> MpvRequests::command(QVariant node)
{
    auto reply = newReply();
    MpvNodeBuilder builder;
    mpv_node args = builder.build(node);
    const int issued = m_mpv ? mpv_command_node_async(m_mpv, reply->id, &args)
                             : MPV_ERROR_UNINITIALIZED;
    co_return co_await finish(reply, issued);
}

QCoro::Task<MpvRequests::Reply> MpvRequests::setProperty(QString name, QVariant value)
{
    auto reply = newReply();
    const QByteArray key = name.toUtf8();
    int issued = MPV_ERROR_UNINITIALIZED;
    if (m_mpv) {
        // Entered before the call, and taken out again by finish() if libmpv refuses the write.
        m_writes.insert(reply->id, name);
        MpvNodeBuilder builder;
        const int type = value.typeId();
        if (type == QMetaType::QString || type == QMetaType::QByteArray) {
            // Text is parsed the way libmpv parses option values.
            QByteArray bytes = value.toByteArray();
            if (type == QMetaType::QString)
                bytes = value.toString().toUtf8();
            char *text = builder.string(std::move(bytes));
            issued = mpv_set_property_async(m_mpv, reply->id, key.constData(), MPV_FORMAT_STRING,
                                            &text);
        } else {
            mpv_node node = builder.build(value);
            issued = mpv_set_property_async(m_mpv, reply->id, key.constData(), MPV_FORMAT_NODE,
                                            &node);
        }
    }
    co_return co_await finish(reply, issued);
}

QCoro::Task<MpvRequests::Reply> MpvRequests::getProperty(QString name)
{
    auto reply = newReply();
    const QByteArray key = name.toUtf8();
    const int issued = m_mpv ? mpv_get_property_async(m_mpv, reply->id, key.constData(),
                                                      MPV_FORMAT_STRING)
                             : MPV_ERROR_UNINITIALIZED;
    co_return co_await finish(reply, issued);
}

bool MpvRequests::writing(const QString &name) const
{
    // The table is keyed by request id, so overlapping writes of one name each count: after the
    // first answer the name is still being written until the second arrives.
    for (const QString &written : m_writes) {
        if (written == name)
            return true;
    }
    return false;
}

std::shared_ptr<MpvRequests::Reply> MpvRequests::answer(const mpv_event &event)
{
    const auto found = m_replies.find(event.reply_userdata);
    // Ids start at 1, so an event with userdata 0 matches nothing, nor does a reply that arrives
    // after failAll().
    if (found == m_replies.end())
        return nullptr;
    auto reply = found->second;
    m_replies.erase(found);
    m_writes.remove(reply->id);
    reply->error = event.error;
    if (event.event_id == MPV_EVENT_COMMAND_REPLY && event.error >= 0) {
        // libmpv owns the event's data only until the next wait for events, so the result is
        // converted now.
        reply->value = MpvNodeBuilder::toVariant(static_cast<const mpv_event_command *>(event.data)->result);
    } else if (event.event_id == MPV_EVENT_GET_PROPERTY_REPLY && event.error >= 0) {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        if (property->format == MPV_FORMAT_STRING)
            reply->value = QString::fromUtf8(*static_cast<char **>(property->data));
    }
    // Comes last: the woken caller copies the whole Reply, so its error and value must be set by
    // then.
    reply->done->release();
    return reply;
}

void MpvRequests::failAll()
{
    // The loop walks its own table, so a woken caller that reaches m_replies cannot disturb the
    // iteration.
    auto replies = std::move(m_replies);
    m_replies.clear();
    m_writes.clear();
    for (auto &entry : replies) {
        entry.second->error = MPV_ERROR_UNINITIALIZED;
        entry.second->done->release();
    }
}
