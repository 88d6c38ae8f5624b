#pragma once

#include "ui/screen.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace shell {

// What the user needs to report a problem: the program's version and build day, the database
// in use and the folders of data and settings.
class TFoSobre final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoSobre(QWidget *parent = nullptr);

    QLabel *lbVersao;
    QLabel *lbCompilacao;
    QLabel *lbBanco;
    QLabel *lbPastaDados;
    QLabel *lbPastaConfig;
    QPushButton *BotaoFechar;
};

inline QPointer<TFoSobre> FoSobre;

} // namespace shell
