#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class MpvEngine;
class MpvHandle;
struct VideoUpdateLink;

// The picture of one MpvEngine:
//
//     VideoView { anchors.fill: parent; engine: player.engine }
//
// Black while the engine has no video output (or none is set); then
// libmpv's picture, scaled to fit and centred, letterboxed in black. The
// view has no controls and draws no subtitle text of its own. While its
// engine plays and the view is shown, it keeps the display awake through
// the video output plug-in.
//
// libmpv draws through its render API on Qt Quick's render thread: the
// render context is made there (at the first frame that can draw, or at
// the next once the engine asks for it) and freed there, its update
// callback cleared first, before the engine's player is destroyed. The
// picture is drawn in the view's place during Qt Quick's own pass, under
// what stands above it: a view that covers its window has libmpv draw
// straight into the window's framebuffer; any other view has it draw into
// a framebuffer of its size, copied into its place. The update
// callback only schedules an update of this item on the GUI thread. One
// engine draws into one view at a time; a second view of it stays black.
class VideoView : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool keepsDisplayAwake READ keepsDisplayAwake NOTIFY keepsDisplayAwakeChanged)

public:
    explicit VideoView(QQuickItem *parent = nullptr);
    ~VideoView() override;

    Renderer *createRenderer() const override;

    MpvEngine *engine() const { return m_engine; }
    void setEngine(MpvEngine *engine);
    // Whether this view holds the display awake now.
    bool keepsDisplayAwake() const { return m_awake; }

Q_SIGNALS:
    void engineChanged();
    void keepsDisplayAwakeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    friend class VideoContext;

    void refreshHandle();
    void refreshAttachment();
    void refreshAwake();

    QPointer<MpvEngine> m_engine;
    QList<QMetaObject::Connection> m_connections;
    bool m_attached = false;
    // What the renderer picks up at each synchronisation (GUI blocked).
    std::shared_ptr<MpvHandle> m_handle;
    bool m_hardwareAcceleration = true;
    std::shared_ptr<VideoUpdateLink> m_link;
    QString m_holder;
    bool m_awake = false;
};
