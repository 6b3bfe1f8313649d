#include "checklistfixture.h"

#include "datagrid.h"
#include "datagridmodel.h"
#include "languagedispatcher.h"
#include "lookupcombobox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

// The list follows the screen language: Portuguese source texts, Spanish as language 2 and English
// as language 3, switched while the screen is open.
TEST_P(CheckListTest, ScreenTextsFollowTheSessionLanguage) {
    TF_PesagemConferenciaCarcaca& form = openList();
    ui::LanguageDispatcher dispatcher;
    struct Case {
        int language;
        QStringList texts; // caption, button, hint, labels, menu items, column titles
    };
    const Case cases[] = {
        {2,
         {"Pesaje Conferencia Faena", "&Pesaje", "Realiza pesaje", "Línea", "Fecha Movimiento", "&Localizar",
          "&Pesaje", "Cámara", "Descripción", "Fecha Faena", "Cantidad"}},
        {3,
         {"Slaughter Check Weighing", "&Weighing", "Performs weighing", "Line", "Movement Date", "&Find",
          "&Weighing", "Chamber", "Description", "Slaughter Date", "Quantity"}},
        {1,
         {"Pesagem Conferência Abate", "&Pesagem", "Realiza pesagem", "Linha", "Data Movimento", "&Localizar",
          "&Pesagem", "Câmara", "Descrição", "Data Abate", "Quantidade"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setLanguage(c.language);
        const ui::DataGridModel* model = form.grdConferenciaCarcaca()->model();
        QStringList shown{
            form.windowTitle(),      form.btnPesagem()->text(),       form.btnPesagem()->toolTip(),
            form.lblLinha()->text(), form.lblDataMovimento()->text(), form.Localizar1()->text(),
            form.Pesagem1()->text()};
        for (int column = 0; column < 4; ++column)
            shown << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(shown, c.texts);
    }
    // The list's data stays as it was.
    EXPECT_EQ(gridRows().size(), 3);
}
