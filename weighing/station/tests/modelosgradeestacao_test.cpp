// The station's grids as table models over the presenter's typed rows, and shown through the grid's
// model exactly as the result sets they replace.

#include "core/datagridmodel.h"
#include "station/modelosgradeestacao.h"

#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds one weighing row. frioMaior sets both the flag and the situation text, so a row cannot
// say "Liberada" while its cold weight is marked as too high. The sequence also feeds the id and
// the end of the label: sequence 2 gives id 102 and a label ending in 002.
PesagemConferenciaLinha pesagem(int dia, qint64 sequencia, double peso, bool frioMaior) {
    PesagemConferenciaLinha l;
    l.idCarcacaPesagemConferencia = 100 + sequencia;
    l.dataAbate = db::wallClock(QDate(2026, 9, dia));
    l.idEspecieGado = 1;
    l.descricaoEspecie = QStringLiteral("BOVINO");
    l.numeroLote = 7;
    l.sequencia = sequencia;
    l.banda = 2;
    l.etiquetaRastreabilidade = QStringLiteral("R10000000000%1").arg(sequencia, 3, 10, QLatin1Char('0'));
    l.pesoConferencia = peso;
    l.pesoFrioMaior = frioMaior;
    l.situacao = frioMaior ? QStringLiteral("Pendente") : QStringLiteral("Liberada");
    return l;
}

// Builds one chamber row. restantes is derived here and is set only when there is a count to
// check, so the two optionals are present or absent together: conferir 38 with 3 weighed leaves
// 35, while nullopt leaves both empty.
ResumoCamaraLinha resumo(int dia, const char* camara, double total, double pesadas,
                         std::optional<double> conferir) {
    ResumoCamaraLinha l;
    l.dataAbate = db::wallClock(QDate(2026, 9, dia));
    l.codigoCamara = QString::fromLatin1(camara);
    l.descricaoCamara = QStringLiteral("CAMARA %1").arg(QString::fromLatin1(camara));
    l.cabecasCamara = total;
    l.cabecasPesadas = pesadas;
    l.conferir = conferir;
    if (conferir)
        l.restantes = *conferir - pesadas;
    return l;
}

// The result sets the station form used to build from the typed rows, as the reference.
db::Value opcional(const std::optional<double>& v) {
    // An absent count becomes an empty Value instead of 0, so the reference keeps "no count" apart
    // from "count of zero".
    return v ? db::Value(*v) : db::Value();
}

// The cells of addRow are positional and must follow the order of setColumns. The column names
// must equal the model's field names, because both grids look their cells up through the same
// GridColumn fields. The boolean flag is written as integer 0 or 1, the form in which the model
// also exposes it.
db::ResultSet comoResultado(const std::vector<PesagemConferenciaLinha>& linhas) {
    db::ResultSet rs;
    rs.setColumns({{"DATA_ABATE", db::Type::DateTime},
                   {"DESCRICAO_ESPECIE", db::Type::Text},
                   {"NUMERO_LOTE", db::Type::Integer},
                   {"SEQUENCIA", db::Type::Integer},
                   {"BANDA", db::Type::Integer},
                   {"ETIQUETA_RASTREABILIDADE", db::Type::Text},
                   {"PESO_CONFERENCIA", db::Type::Float},
                   {"PESO_FRIO_MAIOR", db::Type::Integer},
                   {"SITUACAO", db::Type::Text}});
    for (const PesagemConferenciaLinha& l : linhas)
        rs.addRow({db::Value(l.dataAbate), db::Value(l.descricaoEspecie), db::Value(l.numeroLote),
                   db::Value(l.sequencia), db::Value(l.banda), db::Value(l.etiquetaRastreabilidade),
                   db::Value(l.pesoConferencia), db::Value(l.pesoFrioMaior ? 1 : 0), db::Value(l.situacao)});
    return rs;
}

// Same contract as the overload above. Only CONFERIR and RESTANTES can be empty, so only they go
// through opcional().
db::ResultSet comoResultado(const std::vector<ResumoCamaraLinha>& linhas) {
    db::ResultSet rs;
    rs.setColumns({{"DATA_ABATE", db::Type::DateTime},
                   {"CODIGO_CAMARA", db::Type::Text},
                   {"DESCRICAO_CAMARA", db::Type::Text},
                   {"CABECAS_CAMARA", db::Type::Float},
                   {"CONFERIR", db::Type::Float},
                   {"CABECAS_PESADAS", db::Type::Float},
                   {"RESTANTES", db::Type::Float}});
    for (const ResumoCamaraLinha& l : linhas)
        rs.addRow({db::Value(l.dataAbate), db::Value(l.codigoCamara), db::Value(l.descricaoCamara),
                   db::Value(l.cabecasCamara), opcional(l.conferir), db::Value(l.cabecasPesadas),
                   opcional(l.restantes)});
    return rs;
}

// Grid columns over every field of `model`: dates, numbers in a picture (summed), texts.
template <typename Modelo> std::vector<ui::GridColumn> colunas(const Modelo& model) {
    // The model must already have its rows when this runs, because each column's kind is taken
    // from the value in row 0. A null there has no type and would leave the column as plain text
    // without a sum; this is why the first row of kResumo has a count to check.
    std::vector<ui::GridColumn> c;
    for (int i = 0; i < model.columnCount(); ++i) {
        ui::GridColumn coluna{.caption = model.fieldName(i), .field = model.fieldName(i)};
        const QVariant v = model.index(0, i).data(Qt::EditRole);
        if (v.typeId() == QMetaType::QDateTime)
            coluna.kind = ui::DisplayKind::Date;
        else if (v.typeId() == QMetaType::Double) {
            // Only doubles get the picture and the sum. Integer fields arrive as LongLong, keep
            // the default kind and are not added up.
            coluna.kind = ui::DisplayKind::Number;
            coluna.format = QStringLiteral("#,#0.0");
            coluna.summed = true;
        }
        c.push_back(coluna);
    }
    return c;
}

// Flattens a grid into one list, the display text of its cells row by row and then the sum text of
// each column, so that two grids can be compared with a single EXPECT_EQ.
QStringList mostrado(const ui::GroupingProxyModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            out << m.index(r, c).data().toString();
    // The sums do not belong to the rows, so they are appended separately; without them a wrong
    // total would go unnoticed.
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.sumText(c);
    return out;
}

// The dates run 6, 5, 6, so grouping by date has to bring together rows that are not neighbours.
// Only the middle row has the cold weight flag, and 1234.5 is large enough to need a thousands
// separator.
const std::vector<PesagemConferenciaLinha> kPesagens{pesagem(6, 1, 120.45, false), pesagem(5, 2, 99.95, true),
                                                     pesagem(6, 3, 1234.5, false)};
// Three cases of the optional count: 38 with 35 remaining, no count at all, and a real zero with
// nothing weighed.
const std::vector<ResumoCamaraLinha> kResumo{
    resumo(6, "C01", 40, 3, 38.0), resumo(5, "C02", 20, 20, std::nullopt), resumo(6, "C03", 12.5, 0, 0.0)};

// Reads the models directly, without a grid, to pin down the type and the null handling of each
// kind of field.
TEST(ModelosGradeEstacao, CadaCampoDaLinhaEmSuaColunaComSeuTipo) {
    PesagensConferenciaModel pesagens;
    pesagens.setRows(kPesagens);
    ASSERT_EQ(pesagens.rowCount(), 3);
    ASSERT_EQ(pesagens.columnCount(), PesagensConferenciaModel::NumeroColunas);
    EXPECT_EQ(pesagens.headerData(PesagensConferenciaModel::PesoFrioMaior, Qt::Horizontal, Qt::DisplayRole),
              QStringLiteral("PESO_FRIO_MAIOR"));
    const auto valor = [&](int linha, int coluna) {
        return pesagens.index(linha, coluna).data(Qt::EditRole);
    };
    EXPECT_EQ(valor(0, PesagensConferenciaModel::DataAbate), QVariant(db::wallClock(QDate(2026, 9, 6))));
    // The type is checked apart from the number, because toLongLong() would also convert a double
    // or a text and hide a change of type.
    EXPECT_EQ(valor(1, PesagensConferenciaModel::Sequencia).typeId(), QMetaType::LongLong);
    EXPECT_EQ(valor(1, PesagensConferenciaModel::Sequencia).toLongLong(), 2);
    EXPECT_EQ(valor(2, PesagensConferenciaModel::PesoConferencia).toDouble(), 1234.5);
    EXPECT_EQ(valor(0, PesagensConferenciaModel::PesoFrioMaior), QVariant(qint64(0)));
    EXPECT_EQ(valor(1, PesagensConferenciaModel::PesoFrioMaior), QVariant(qint64(1)));
    EXPECT_EQ(valor(1, PesagensConferenciaModel::Situacao), QStringLiteral("Pendente"));
    // Display and edit roles give the same raw value, since formatting is left to the grid. Other
    // roles, such as the tooltip, answer with an invalid QVariant.
    EXPECT_EQ(pesagens.index(1, PesagensConferenciaModel::Banda).data(Qt::DisplayRole), QVariant(qint64(2)));
    EXPECT_FALSE(pesagens.index(1, PesagensConferenciaModel::Banda).data(Qt::ToolTipRole).isValid());
    // Three rows make 2 the last valid row number, so 3 is the first one outside.
    EXPECT_FALSE(pesagens.index(3, 0).isValid());

    ResumoCamaraModel resumoCamara;
    resumoCamara.setRows(kResumo);
    EXPECT_EQ(resumoCamara.headerData(ResumoCamaraModel::Restantes, Qt::Horizontal, Qt::DisplayRole),
              QStringLiteral("RESTANTES"));
    EXPECT_EQ(resumoCamara.index(0, ResumoCamaraModel::Restantes).data(Qt::EditRole).toDouble(), 35.0);
    EXPECT_FALSE(resumoCamara.index(1, ResumoCamaraModel::Conferir).data(Qt::EditRole).isValid())
        << "no count to check: null";
    EXPECT_FALSE(resumoCamara.index(1, ResumoCamaraModel::Restantes).data(Qt::EditRole).isValid());
    EXPECT_EQ(resumoCamara.index(2, ResumoCamaraModel::Conferir).data(Qt::EditRole), QVariant(0.0))
        << "a count of zero is not null";
}

// A reset makes a view drop its selection and current cell, so changing or adding one row has to
// be announced by the narrower signals.
TEST(ModelosGradeEstacao, UmaLinhaSubstituidaOuInseridaSemRefazerAsOutras) {
    PesagensConferenciaModel pesagens;
    pesagens.setRows(kPesagens);
    // The spies are attached after setRows, so that filling the model does not count as a reset.
    QSignalSpy resets(&pesagens, &QAbstractItemModel::modelReset);
    QSignalSpy mudancas(&pesagens, &QAbstractItemModel::dataChanged);
    QSignalSpy insercoes(&pesagens, &QAbstractItemModel::rowsInserted);

    pesagens.replaceRow(1, pesagem(5, 2, 88.0, false));
    ASSERT_EQ(mudancas.count(), 1);
    // The change must cover the replaced row from its first to its last column, and no other row.
    EXPECT_EQ(mudancas.at(0).at(0).toModelIndex(), pesagens.index(1, 0));
    EXPECT_EQ(mudancas.at(0).at(1).toModelIndex(),
              pesagens.index(1, PesagensConferenciaModel::NumeroColunas - 1));
    EXPECT_EQ(pesagens.row(1).pesoConferencia, 88.0);

    pesagens.insertRowBefore(0, pesagem(6, 4, 50.0, false));
    ASSERT_EQ(insercoes.count(), 1);
    // Arguments of rowsInserted are parent, first and last; at(1) is therefore the first new row.
    EXPECT_EQ(insercoes.at(0).at(1).toInt(), 0);
    EXPECT_EQ(pesagens.rowCount(), 4);
    // The new sequence 4 takes row 0 and the former first row, sequence 1, moves down to row 1.
    EXPECT_EQ(pesagens.index(0, PesagensConferenciaModel::Sequencia).data(Qt::EditRole).toLongLong(), 4);
    EXPECT_EQ(pesagens.index(1, PesagensConferenciaModel::Sequencia).data(Qt::EditRole).toLongLong(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST(ModelosGradeEstacao, AGradeMostraAsLinhasComoOsResultadosQueElasSubstituem) {
    // -1 shows the rows without groups; 0 groups by the first column, which is DATA_ABATE in both
    // models.
    for (const int agrupa : {-1, 0}) {
        SCOPED_TRACE(agrupa);
        PesagensConferenciaModel pesagens;
        pesagens.setRows(kPesagens);
        const db::ResultSet resultadoPesagens = comoResultado(kPesagens);
        ui::DataGridModel sobreLinhas;
        ui::DataGridModel sobreResultado;
        for (ui::DataGridModel* m : {&sobreLinhas, &sobreResultado}) {
            // Both grids get the same column descriptions, taken from the row model, so a
            // difference in the text can come only from the source behind them.
            m->setColumns(colunas(pesagens));
            m->setGroupColumn(agrupa);
        }
        // The grids are given pointers to the model and to the result set. Both are declared
        // before the grids and so are destroyed after them.
        sobreLinhas.setSourceModel(&pesagens);
        sobreResultado.setResult(&resultadoPesagens);
        EXPECT_EQ(mostrado(sobreLinhas), mostrado(sobreResultado));
        // Row 1 is the only flagged weighing, and the same row number has to find it with and
        // without grouping.
        EXPECT_EQ(sobreLinhas.value(1, u"PESO_FRIO_MAIOR").toString(), QStringLiteral("1"))
            << "what the station's cell styler reads";

        ResumoCamaraModel resumoCamara;
        resumoCamara.setRows(kResumo);
        const db::ResultSet resultadoResumo = comoResultado(kResumo);
        ui::DataGridModel resumoSobreLinhas;
        ui::DataGridModel resumoSobreResultado;
        for (ui::DataGridModel* m : {&resumoSobreLinhas, &resumoSobreResultado}) {
            m->setColumns(colunas(resumoCamara));
            m->setGroupColumn(agrupa);
        }
        resumoSobreLinhas.setSourceModel(&resumoCamara);
        resumoSobreResultado.setResult(&resultadoResumo);
        EXPECT_EQ(mostrado(resumoSobreLinhas), mostrado(resumoSobreResultado));
        // The three rows fall on two dates, the 5th and the 6th, hence two groups.
        EXPECT_EQ(resumoSobreLinhas.groupCount(), agrupa < 0 ? 0 : 2);
    }
}

} // namespace

// The test program has its own main because Qt's GUI classes need a QGuiApplication that exists
// before the first test and lives until the last one ends.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
