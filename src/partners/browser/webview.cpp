// The browser library: the one place that links the web engine. Loaded by the CNPJ consultation
// when it first opens.
#include "partners/consultations/embeddedbrowser.h"

#include <QOpenGLContext>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

// Qt's own setter of the context every web view shares, exported by Qt GUI: the engine needs it
// and, loaded long after the application started, cannot have it made at start-up.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// Made once, kept for the run. Where no OpenGL is to be had (a display without it, offscreen),
// the engine draws in software and asks only that the context exists.
void shareGraphicsContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
}

class WebView final : public QWebEngineView, public partners::EmbeddedBrowser
{
public:
    explicit WebView(QWidget *parent) : QWebEngineView(parent) {}

    QWidget *widget() override { return this; }
    void setUrl(const QUrl &url) override { QWebEngineView::setUrl(url); }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }

    void runJavaScript(const QString &script,
                       std::function<void(const QVariant &)> done) override
    {
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                              [done = std::move(done)](const QVariant &result) {
                                  if (done)
                                      done(result);
                              });
    }

    void onLoad(std::function<void()> started, std::function<void(bool)> finished) override
    {
        connect(this, &QWebEngineView::loadStarted, this, std::move(started));
        connect(this, &QWebEngineView::loadFinished, this, std::move(finished));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT partners::EmbeddedBrowser *extintor_criaNavegador(QWidget *parent)
{
    shareGraphicsContext();
    return new WebView(parent);
}
