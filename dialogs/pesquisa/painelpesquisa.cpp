/*
 * Builds the frame shared by the search dialogs, from the button bar at the top to the grid at the
 * bottom, and returns pointers to its parts. The parts are children of the dialog, which deletes
 * them. The buttons come back without caption or connection, so these are left to the caller.
 */
#include "pesquisa/painelpesquisa.h"

#include "forms/datagrid.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

QToolButton* botaoPesquisa(QWidget* parent, const char* nome, QColor corTexto) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(nome));
    b->setAutoRaise(true);
    b->setMinimumSize(76, 25);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // The default colour is invalid and leaves the palette of the style untouched.
    if (corTexto.isValid()) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, corTexto);
        b->setPalette(p);
    }
    return b;
}

PainelPesquisa montaPainelPesquisa(QDialog& dialogo,
                                   const std::function<void(QFrame*, QHBoxLayout*)>& preenche,
                                   QColor corBotoes) {
    PainelPesquisa r;
    auto* layout = new QVBoxLayout(&dialogo);
    auto* barra = new QHBoxLayout;
    r.ok = botaoPesquisa(&dialogo, "SpeedButton2", corBotoes);
    r.cancela = botaoPesquisa(&dialogo, "SpeedButton1", corBotoes);
    barra->addWidget(r.ok);
    barra->addWidget(r.cancela);
    // The stretch takes the spare width and keeps both buttons at the start of the bar.
    barra->addStretch();
    layout->addLayout(barra);

    r.painel = new QFrame(&dialogo);
    r.painel->setObjectName(QStringLiteral("pnlPesquisa"));
    auto* linha = new QHBoxLayout(r.painel);
    // The row is already the panel's layout here, so widgets that preenche adds to it are placed
    // in the panel.
    preenche(r.painel, linha);
    layout->addWidget(r.painel);

    r.grade = new DataGrid(&dialogo);
    r.grade->setObjectName(QStringLiteral("grdPesquisa"));
    r.grade->setEnterKey(DataGrid::EnterKey::OwnHandling);
    layout->addWidget(r.grade, 1);
    return r;
}

} // namespace ui
