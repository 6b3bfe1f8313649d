#pragma once

#include "core/feedback.h"
#include "core/testing/recordingfeedback.h"
#include "segundavia/segundaviagarraopresenter.h"
#include "testsupport/plant_test.h"

#include <QDate>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The plant of PlantTest, the system boxes recorded, and a second-copy presenter whose label thread
// starter records the labels handed over.
class SegundaViaTest : public testsupport::PlantTest {
  public:
    void SetUp() override;
    void TearDown() override;

    SegundaViaGarraoPresenter& presenter();
    // Today, from the server once (the day of the plant's seed and of the presenter's checks).
    QDate hoje_;
    // The slaughter record of today's sequence 1 (carcass 5, badge BR0005, company 1), all cuts and
    // sides, the port given.
    EntradaSegundaVia entrada(const QString& porta = QStringLiteral("LPT1")) const;

    // A layout of the plant (replacing one of the same id) and the company's classification
    // parameters pointing at it.
    void layout(qint64 id, const QString& sql, int ativo, int novoLayout);
    void parametros(const db::Value& idLayout, const db::Value& quantidade);
    // The company's parameters naming a layout that does not exist (0 included).
    void parametrosSemLayout(qint64 idInexistente);

    // The registers of a register layout, in order, each a list of fields.
    struct Campo {
        const char* tipo;
        const char* formato;
        int tamanho;
        const char* conteudo;
    };
    void registros(qint64 idLayout, const std::vector<std::vector<Campo>>& registros);
    db::Value dataUtilizacao(qint64 idLayout);

    void executa(const QString& sql);
    // `sql` run on the station's own connection (the IN lists are private to a connection).
    void executaNaEstacao(const QString& sql);
    // Rows of `sql` run on the presenter's database, with ID_CARCACA_PESAGEM and CRACHA bound when
    // used (as the label thread binds them).
    db::ResultSet linhas(const QString& sql);
    // The station's IN list under `chave`.
    QStringList clausulaIn(int chave);

    testing_support::RecordingFeedback feedback_;
    std::unique_ptr<ui::ScopedFeedback> scopedFeedback_;
    std::vector<TEtiqueta> etiquetas_;
    std::unique_ptr<SegundaViaGarraoPresenter> presenter_;
};

// A layout query over today's sequence 1 that gives its three cuts (ORIGEM) times two sides (BANDA).
extern const char* const kSqlPecasBandas;
