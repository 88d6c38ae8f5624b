#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

namespace partners {

// The web view of the CNPJ consultation. Its engine lives in a library of its own, loaded when
// the consultation first opens, so that the engine and the graphics stack it pulls in stay out
// of the program's start-up. The interface is plain virtual calls: the library shares no code
// with the program but Qt's.
class EmbeddedBrowser
{
public:
    virtual ~EmbeddedBrowser() = default;

    // The view itself, owned by the parent it was made with.
    virtual QWidget *widget() = 0;
    virtual void setUrl(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // Runs a script in a world of its own, apart from the page's scripts.
    virtual void runJavaScript(const QString &script,
                               std::function<void(const QVariant &)> done) = 0;
    virtual void onLoad(std::function<void()> started, std::function<void(bool)> finished) = 0;
};

// The name the browser library exports its maker under.
inline constexpr char kEmbeddedBrowserMaker[] = "extintor_criaNavegador";
using EmbeddedBrowserMaker = EmbeddedBrowser *(*)(QWidget *parent);

// Loads the browser library on first use and makes a view owned by parent; null, with the
// reason in a Portuguese sentence, when the library is missing or cannot be loaded.
EmbeddedBrowser *createEmbeddedBrowser(QWidget *parent, QString *error);

} // namespace partners
