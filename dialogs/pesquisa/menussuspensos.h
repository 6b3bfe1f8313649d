#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace ui {

// The pop-up menus of a dialog, each belonging to one of its widgets. A right click in that widget,
// or in a child that has no menu of its own, opens the widget's menu. The keys of the items act
// while the focus is in the widget or in one of its children; when several menus hold the same
// key, the menu of the widget nearest to the focus wins (Enter in a search panel with its own menu
// searches, Enter elsewhere in the dialog accepts).
class MenusSuspensos : public QObject {
    Q_OBJECT
  public:
    explicit MenusSuspensos(QWidget& janela);

    // Adds an item to the menu of `dono` (created at its first item); `tecla` may be empty.
    QAction* adiciona(QWidget* dono, const QString& texto, const QKeySequence& tecla,
                      std::function<void()> acao);
    // The menu of `dono`; nullptr when it has none.
    QMenu* menu(const QWidget* dono) const;
    // Watches the keys of every widget of the window (call once its widgets exist; again after
    // adding widgets).
    void instalaTeclas();
    // Runs the item of the nearest menu, from `foco` up to the window, whose key is `tecla`;
    // false when none is enabled for it.
    bool executaTecla(QWidget* foco, const QKeySequence& tecla);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Menu {
        QPointer<QWidget> dono;
        QMenu* menu;
    };
    QWidget& janela_;
    std::vector<Menu> menus_;
};

} // namespace ui
