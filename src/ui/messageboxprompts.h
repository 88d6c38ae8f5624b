#pragma once

#include "store/prompt.h"

class QWidget;

namespace ui {

// The prompt service of the running application: modal message boxes in Portuguese.
class MessageBoxPrompts final : public prompt::Service
{
public:
    explicit MessageBoxPrompts(QWidget *parent = nullptr) : m_parent(parent) {}
    prompt::Button ask(const prompt::Message &message) override;
    QString openFileName(const QString &title, const QString &directory,
                         const QString &filter) override;
    QString saveFileName(const QString &title, const QString &path, const QString &filter) override;
    int showModal(QObject *dialog) override;

private:
    QWidget *m_parent;
};

} // namespace ui
