#include "weighing/tests/estacaoformfixture.h"

#include "forms/languagedispatcher.h"
#include "guitest/modaldriver.h"
#include "testsupport/gtest_wait.h"
#include "weighing/campodata.h"
#include "weighing/tf_pesagemconferenciacarcacadetalheestorno.h"
#include "weighing/tf_pesagemgancheirasegundaviagarrao.h"
#include "weighing/tnumedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QtTest/QTest>

#include <functional>

// The reversal and the hock label's second copy in each screen language, at the windows' own sizes:
// every caption (labels, buttons, radio buttons, check boxes, group box titles) and every value they
// show (the label of 16 characters, the half's details, the date, the sequence, the printer ports)
// drawn whole, none reaching out of its parent, and the dialogs within the demo's screen.

namespace {

const QString kLiberada = QStringLiteral("R100000000000710");

// The text as drawn: a mnemonic '&' is not shown ("&&" shows one '&').
QString semMnemonico(const QString& texto) {
    QString visto;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char('&') && i + 1 < texto.size())
            ++i;
        visto += texto[i];
    }
    return visto;
}

// Width and height of a text of one or more lines in `fm`.
QSize tamanhoDoTexto(const QFontMetrics& fm, const QString& texto) {
    int largura = 0;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (const QString& linha : linhas)
        largura = std::max(largura, fm.horizontalAdvance(linha));
    return {largura, fm.lineSpacing() * (static_cast<int>(linhas.size()) - 1) + fm.height()};
}

QString nome(const QWidget* w) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

QString descreve(const QWidget* w, const QString& texto, QSize precisa, QSize tem) {
    return QStringLiteral("%1 \"%2\" needs %3x%4 in %5x%6")
        .arg(nome(w), texto)
        .arg(precisa.width())
        .arg(precisa.height())
        .arg(tem.width())
        .arg(tem.height());
}

bool cabe(QSize precisa, QSize tem) {
    return precisa.width() <= tem.width() && precisa.height() <= tem.height();
}

// A label draws its text in its contents rectangle less its margin and indent, and clips it there.
void confereRotulo(const QLabel* l, QStringList& cortes) {
    if (l->text().isEmpty() || l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return;
    const QFontMetrics fm(l->font());
    int recuo = l->indent();
    if (recuo < 0)
        recuo = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QSize tem(area.width() - recuo, area.height());
    // Only a label with a buddy takes '&' for a mnemonic.
    const QString texto = l->buddy() ? semMnemonico(l->text()) : l->text();
    if (l->wordWrap()) {
        // Wrapped: each word on a line of its own at worst, all the lines in its height.
        for (const QString& palavra :
             texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(palavra) > tem.width())
                cortes << descreve(l, palavra, tamanhoDoTexto(fm, palavra), tem);
        if (l->heightForWidth(l->width()) > l->height())
            cortes << descreve(l, texto, {l->width(), l->heightForWidth(l->width())}, l->size());
        return;
    }
    const QSize precisa = tamanhoDoTexto(fm, texto);
    if (!cabe(precisa, tem))
        cortes << descreve(l, texto, precisa, tem);
}

// A check box or radio button draws its caption right of its indicator, in the style's contents
// rectangle, and clips it there.
void confereCaixa(const QAbstractButton* b, QStyle::SubElement conteudo, QStringList& cortes) {
    QStyleOptionButton opcao;
    opcao.initFrom(b);
    opcao.text = b->text();
    opcao.icon = b->icon();
    opcao.iconSize = b->iconSize();
    const QRect area = b->style()->subElementRect(conteudo, &opcao, b);
    const QFontMetrics fm(b->font());
    QSize precisa = tamanhoDoTexto(fm, semMnemonico(b->text()));
    if (!b->icon().isNull())
        precisa.rwidth() += b->iconSize().width() + 4;
    if (!cabe(precisa, area.size()))
        cortes << descreve(b, b->text(), precisa, area.size());
}

// A group box draws its title where the style puts it: whole only inside the box, which the box's
// minimum size (the title and the style's margins) ensures.
void confereGrupo(const QGroupBox* g, QStringList& cortes) {
    if (g->title().isEmpty())
        return;
    QStyleOptionGroupBox opcao;
    opcao.initFrom(g);
    opcao.text = g->title();
    opcao.lineWidth = 1;
    opcao.midLineWidth = 0;
    opcao.textAlignment = g->alignment();
    opcao.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable())
        opcao.subControls |= QStyle::SC_GroupBoxCheckBox;
    opcao.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect titulo = g->style()->subControlRect(QStyle::CC_GroupBox, &opcao, QStyle::SC_GroupBoxLabel, g);
    const QFontMetrics fm(g->font());
    const QSize precisa = tamanhoDoTexto(fm, semMnemonico(g->title()));
    if (!g->rect().contains(titulo) || !cabe(precisa, titulo.size()) ||
        g->width() < g->minimumSizeHint().width())
        cortes << descreve(g, g->title(), g->minimumSizeHint(), g->size());
}

// A line edit draws its text in the style's contents rectangle less its text margins and the edit's
// own 2 pixels each side, with 1 pixel for the cursor.
void confereEdicao(const QLineEdit* e, QStringList& cortes) {
    if (e->displayText().isEmpty())
        return;
    QStyleOptionFrame opcao;
    opcao.initFrom(e);
    opcao.rect = e->rect();
    opcao.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, e) : 0;
    opcao.midLineWidth = 0;
    opcao.state |= QStyle::State_Sunken;
    opcao.features = QStyleOptionFrame::None;
    const QRect area = e->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &opcao, e)
                           .marginsRemoved(e->textMargins())
                           .adjusted(2, 1, -2, -1);
    const QFontMetrics fm(e->font());
    const QSize precisa(fm.horizontalAdvance(e->displayText()) + 1, fm.height());
    if (!cabe(precisa, area.size()))
        cortes << descreve(e, e->displayText(), precisa, area.size());
}

// A combo box draws the chosen item in its edit field: every item must fit there.
void confereCombo(const QComboBox* c, QStringList& cortes) {
    QStyleOptionComboBox opcao;
    opcao.initFrom(c);
    opcao.editable = c->isEditable();
    opcao.frame = c->hasFrame();
    opcao.currentText = c->currentText();
    opcao.subControls = QStyle::SC_All;
    const QRect area = c->style()
                           ->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, c)
                           .adjusted(1, 0, -1, 0);
    const QFontMetrics fm(c->font());
    for (int i = 0; i < c->count(); ++i) {
        const QSize precisa = tamanhoDoTexto(fm, c->itemText(i));
        if (!cabe(precisa, area.size()))
            cortes << descreve(c, c->itemText(i), precisa, area.size());
    }
}

// What the window draws cut: captions and values shorter than their text, and widgets reaching out
// of their parent (which clips them).
QStringList cortados(const QWidget& janela) {
    QStringList cortes;
    for (const QWidget* w : janela.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()))
            cortes << QStringLiteral("%1 at %2,%3 %4x%5 out of its parent %6x%7")
                          .arg(nome(w))
                          .arg(w->x())
                          .arg(w->y())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(w->parentWidget()->width())
                          .arg(w->parentWidget()->height());
        if (const auto* l = qobject_cast<const QLabel*>(w))
            confereRotulo(l, cortes);
        else if (const auto* r = qobject_cast<const QRadioButton*>(w))
            confereCaixa(r, QStyle::SE_RadioButtonContents, cortes);
        else if (const auto* c = qobject_cast<const QCheckBox*>(w))
            confereCaixa(c, QStyle::SE_CheckBoxContents, cortes);
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            // A tool button elides a caption wider than its rectangle less its picture and the
            // style's margins: its size hint, less the two spaces it pads the caption with.
            const QSize precisa =
                b->sizeHint() - QSize(2 * QFontMetrics(b->font()).horizontalAdvance(QLatin1Char(' ')), 0);
            if (!b->text().isEmpty() && b->width() < precisa.width())
                cortes << descreve(b, b->text(), precisa, b->size());
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            confereGrupo(g, cortes);
        else if (const auto* e = qobject_cast<const QLineEdit*>(w))
            confereEdicao(e, cortes);
        else if (const auto* cb = qobject_cast<const QComboBox*>(w))
            confereCombo(cb, cortes);
    }
    return cortes;
}

} // namespace

// For every language and both dialogs: nothing drawn cut, and the dialog no larger than the demo's
// station window (1024 x 700).
TEST_P(EstacaoFormTest, ReversalAndSecondCopyShowEveryCaptionAndValueWholeInEachLanguage) {
    ui::LanguageDispatcher dispatcher;
    // The terminal's latest weighing, the one the reversal opens on.
    {
        TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
        WAIT_TRUE(balanca_.conectada());
        identifica(kLiberada);
        balanca_.envia(113.0);
        WAIT_TRUE(e.btnConfirma()->isEnabled());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &e, Qt::Key_F5);
        ASSERT_EQ(conferencias(kLiberada), 1);
        estacao_.reset();
    }
    using Confere = std::function<void(QWidget&)>;
    struct Tela {
        const char* nome;
        // Opens the dialog filled as the operator sees it, hands it to the check and closes it.
        std::function<void(const Confere&)> abre;
    };
    const Tela telas[] = {
        {"reversal",
         [&](const Confere& confere) {
             TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
             bool aberto = false;
             testing_support::ModalDriver driver([&](QWidget* modal) {
                 auto* estorno = qobject_cast<TF_PesagemConferenciaCarcacaDetalheEstorno*>(modal);
                 ASSERT_NE(estorno, nullptr);
                 aberto = true;
                 EXPECT_EQ(estorno->edtEtiqueta()->text(), kLiberada);
                 EXPECT_FALSE(estorno->findChild<QLabel*>(QStringLiteral("DBText1"))->text().isEmpty());
                 confere(*estorno);
                 estorno->SpeedButton1()->click();
             });
             QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &e, Qt::Key_F2,
                             Qt::ControlModifier);
             EXPECT_TRUE(aberto) << "the reversal did not open";
             EXPECT_FALSE(driver.leftOpen());
             estacao_.reset();
         }},
        {"second copy",
         [&](const Confere& confere) {
             TF_PesagemGancheiraSegundaViaGarrao tela(database(), [](const TEtiqueta&) {});
             tela.show();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
             tela.edtDataAbate()->setDate(QDate(2026, 12, 28));
             tela.edtSequencia()->setValue(8888);
             confere(tela);
             tela.close();
         }},
    };
    for (const int idioma : {1, 2, 3}) {
        SCOPED_TRACE(idioma);
        dispatcher.setLanguage(idioma);
        for (const Tela& t : telas) {
            SCOPED_TRACE(t.nome);
            t.abre([&](QWidget& janela) {
                EXPECT_EQ(cortados(janela), QStringList());
                EXPECT_LE(janela.width(), 1024);
                EXPECT_LE(janela.height(), 700);
            });
        }
    }
    dispatcher.setLanguage(1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}
