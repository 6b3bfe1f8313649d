/*
 * Gives each owner widget one pop-up menu and runs the items' keys by where the focus is, not
 * through Qt's shortcut system. adiciona fills the list of menus, instalaTeclas makes this object
 * the event filter of the window's widgets, and from then on a key press goes through eventFilter
 * to executaTecla, which climbs from the widget to the window.
 */
#include "pesquisa/menussuspensos.h"

#include "core/guard.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace ui {
namespace {

// Return and the keypad's Enter are one key (the items show it as Enter).
QKeySequence normaliza(const QKeySequence& tecla) {
    if (tecla.isEmpty())
        return tecla;
    // Only the first chord of a sequence is kept and compared.
    QKeyCombination k = tecla[0];
    // The keypad's Enter arrives with KeypadModifier, which would make it differ from an item's
    // plain Enter. Other modifiers stay, so Ctrl+Enter becomes Ctrl+Return.
    if (k.key() == Qt::Key_Enter)
        k = QKeyCombination(k.keyboardModifiers() & ~Qt::KeypadModifier, Qt::Key_Return);
    return QKeySequence(k);
}

} // namespace

MenusSuspensos::MenusSuspensos(QWidget& janela) : QObject(&janela), janela_(janela) {}

QMenu* MenusSuspensos::menu(const QWidget* dono) const {
    for (const Menu& m : menus_)
        if (m.dono == dono)
            return m.menu;
    return nullptr;
}

QAction* MenusSuspensos::adiciona(QWidget* dono, const QString& texto, const QKeySequence& tecla,
                                  std::function<void()> acao) {
    QMenu* m = menu(dono);
    if (!m) {
        m = new QMenu(dono);
        m->setObjectName(dono->objectName() + QStringLiteral("_menu"));
        menus_.push_back({dono, m});
        dono->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is the connection's context, so the lambda never runs after the menu is
        // destroyed.
        connect(dono, &QWidget::customContextMenuRequested, m,
                [dono, m](const QPoint& onde) { m->popup(dono->mapToGlobal(onde)); });
    }
    auto* item = m->addAction(texto);
    // The key is shown beside the item; it acts through executaTecla, never as a window shortcut,
    // so that two menus may hold the same key.
    item->setShortcut(tecla);
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setShortcutVisibleInContextMenu(true);
    connect(item, &QAction::triggered, this, guarded([acao = std::move(acao)] { acao(); }));
    return item;
}

void MenusSuspensos::instalaTeclas() {
    const auto filhos = janela_.findChildren<QWidget*>();
    // findChildren also returns the menus and child dialogs, which are their own window(). Leaving
    // them out lets Enter and Esc work normally in an open menu.
    for (QWidget* w : filhos)
        if (w->window() == &janela_)
            w->installEventFilter(this);
    janela_.installEventFilter(this);
}

bool MenusSuspensos::executaTecla(QWidget* foco, const QKeySequence& tecla) {
    const QKeySequence procurada = normaliza(tecla);
    for (QWidget* w = foco; w; w = w->parentWidget()) {
        if (QMenu* m = menu(w)) {
            const auto itens = m->actions();
            for (QAction* item : itens)
                if (item->isEnabled() && !item->shortcut().isEmpty() &&
                    normaliza(item->shortcut()).matches(procurada) == QKeySequence::ExactMatch) {
                    item->trigger();
                    return true;
                }
        }
        // A dialog's parentWidget is the window that owns it; the climb must not reach that one.
        if (w == &janela_)
            break;
    }
    return false;
}

bool MenusSuspensos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto* tecla = static_cast<QKeyEvent*>(event);
    // A held key runs its item once; the repeats go to the widget.
    if (tecla->key() == Qt::Key_unknown || tecla->key() == 0 || tecla->isAutoRepeat())
        return false;
    const QKeySequence sequencia(QKeyCombination(tecla->modifiers(), static_cast<Qt::Key>(tecla->key())));
    return executaTecla(static_cast<QWidget*>(watched), sequencia);
}

} // namespace ui
