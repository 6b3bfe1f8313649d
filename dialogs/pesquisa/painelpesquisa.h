#pragma once

#include <QColor>

#include <functional>

class QDialog;
class QFrame;
class QHBoxLayout;
class QToolButton;
class QWidget;

namespace ui {

class DataGrid;

// The layout the search dialogs share: a bar with "&OK" (SpeedButton2) and "&Cancela"
// (SpeedButton1), the search panel pnlPesquisa with one row of the dialog's own controls, and the
// grid grdPesquisa (Enter handled by the dialog), which takes the height left.
struct PainelPesquisa {
    QToolButton* ok = nullptr;
    QToolButton* cancela = nullptr;
    QFrame* painel = nullptr;
    DataGrid* grade = nullptr;
};

// A button of the search dialogs: flat until hovered, bold, at least 76 x 25, with text in
// `corTexto` when that is valid.
QToolButton* botaoPesquisa(QWidget* parent, const char* nome, QColor corTexto = {});

// Builds that layout on `dialogo`. `preenche` creates the panel's controls, children of the panel
// added to its row, between the buttons and the grid (the order in which Tab reaches them).
PainelPesquisa montaPainelPesquisa(QDialog& dialogo,
                                   const std::function<void(QFrame*, QHBoxLayout*)>& preenche,
                                   QColor corBotoes = {});

} // namespace ui
