-- ERP stand-in, SQLite: label production (box numbers, label checks, box records and their
-- companions, shelves, second copies, slaughter-record print marks). Loaded after schema.sql;
-- the routines are functions of the ERP extension (extension/labelroutines.cpp).

-- Columns of existing tables ------------------------------------------------------------------

-- Products: group, unit of measure, warehouse, material and piece type.
ALTER TABLE zelta_ven.produto ADD COLUMN id_grupo bigint;
ALTER TABLE zelta_ven.produto ADD COLUMN codigo_unidade_medida varchar(6);
ALTER TABLE zelta_ven.produto ADD COLUMN codigo_almoxarifado integer;
ALTER TABLE zelta_ven.produto ADD COLUMN codigo_material bigint;
ALTER TABLE zelta_ven.produto ADD COLUMN tipo_peca varchar(10);

-- Print marks of the slaughter record (classification label and its second copy).
ALTER TABLE zelta_pec.registro_abate ADD COLUMN imprimiu integer;
ALTER TABLE zelta_pec.registro_abate ADD COLUMN segunda_via integer;
ALTER TABLE zelta_pec.registro_abate ADD COLUMN usuario_segunda_via varchar(30);

-- Inspection-service establishment code of a company.
ALTER TABLE zelta_fis.empresa ADD COLUMN sif varchar(20);

-- Classification result of a carcass ('EX' export, 'NR' no restriction, ...).
ALTER TABLE zelta_pec.carcaca_pesagem ADD COLUMN resultado_classificacao varchar(2);

-- zelta_mat ------------------------------------------------------------------------------------

CREATE TABLE zelta_mat.material (
    codigo_material     bigint PRIMARY KEY,
    descricao           varchar(100) NOT NULL,
    codigo_almoxarifado integer REFERENCES almoxarifado (codigo_almoxarifado)
);

-- Materials parameters of a company: how many days ahead of today stock may be produced.
CREATE TABLE zelta_mat.parametro_materiais (
    codigo_empresa       integer PRIMARY KEY,
    dias_futuros_estoque integer
);

-- zelta_ven ------------------------------------------------------------------------------------

-- Product descriptions per label language.
CREATE TABLE zelta_ven.produto_pcp (
    sequencial_produto bigint NOT NULL REFERENCES produto (sequencial_produto),
    id_idioma          bigint NOT NULL,
    descricao          varchar(200),
    PRIMARY KEY (sequencial_produto, id_idioma)
);

-- Slaughter destinations: traceability model ('N', 'S', 'B'), home market, kind.
CREATE TABLE zelta_pec.destino_abate (
    id_destino_abate       bigint PRIMARY KEY,
    descricao              varchar(60) NOT NULL,
    modelo_rastreabilidade varchar(1),
    mercado_interno        integer NOT NULL DEFAULT 0,
    tipo_destino           varchar(1)
);

CREATE TABLE zelta_ven.ordem_venda (
    id_ordem_venda   bigint PRIMARY KEY,
    codigo_empresa   integer,
    id_destino_abate bigint
);

CREATE TABLE zelta_ven.recepcao_produto (
    id_recepcao_produto bigint PRIMARY KEY,
    codigo_empresa      integer,
    data_recepcao       TIMESTAMP NOT NULL
);

-- zelta_pcp: products, orders ------------------------------------------------------------------

CREATE TABLE zelta_pcp.familia (
    id_familia bigint PRIMARY KEY,
    descricao  varchar(60) NOT NULL
);

CREATE TABLE zelta_pcp.grupo (
    id_grupo   bigint PRIMARY KEY,
    descricao  varchar(60) NOT NULL,
    id_familia bigint REFERENCES familia (id_familia)
);

-- Raw materials of a family (the yield parameter of its products).
CREATE TABLE zelta_pcp.familia_materia_prima (
    id_familia      bigint NOT NULL REFERENCES familia (id_familia),
    codigo_material bigint NOT NULL,
    PRIMARY KEY (id_familia, codigo_material)
);

-- Composition family of a product: the groups whose boxes count against the product's pieces.
CREATE TABLE zelta_pcp.familia_composicao_produto (
    sequencial_produto bigint NOT NULL,
    id_grupo           bigint NOT NULL REFERENCES grupo (id_grupo),
    PRIMARY KEY (sequencial_produto, id_grupo)
);

CREATE TABLE zelta_pcp.parametro_numero_etiqueta (
    id_parametro_numero_etiqueta bigint PRIMARY KEY,
    codigo_empresa               integer NOT NULL UNIQUE,
    formato_numero_caixa         varchar(30),
    imprime_empresa              integer NOT NULL DEFAULT 0
);

CREATE TABLE zelta_pcp.parametro_lote (
    id_parametro_lote bigint PRIMARY KEY,
    codigo_empresa    integer,
    numero_lote       REAL NOT NULL,
    descricao         varchar(60)
);
CREATE INDEX zelta_pcp.ix_parametro_lote_numero ON parametro_lote (numero_lote);

-- Production orders (OP) and their items.
CREATE TABLE zelta_pcp.tabela_pcp (
    id_tabela_pcp    bigint PRIMARY KEY,
    codigo_empresa   integer NOT NULL,
    data_programacao TIMESTAMP NOT NULL,
    descricao        varchar(60)
);

CREATE TABLE zelta_pcp.item_tabela_pcp (
    id_item_tabela_pcp            bigint PRIMARY KEY,
    id_tabela_pcp                 bigint NOT NULL REFERENCES tabela_pcp (id_tabela_pcp),
    sequencial_produto            bigint NOT NULL,
    situacao                      varchar(1) NOT NULL DEFAULT 'A',
    quantidade_produzir           REAL,
    tolerancia                    REAL,
    quantidade_produzida          REAL NOT NULL DEFAULT 0,
    fator_rastreabilidade_desossa REAL,
    id_ordem_venda                bigint,
    id_destino_abate              bigint
);
CREATE INDEX zelta_pcp.ix_item_tabela_pcp_tabela ON item_tabela_pcp (id_tabela_pcp);

-- Time history of a production order; its newest state is the order's state.
CREATE TABLE zelta_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp bigint PRIMARY KEY,
    id_tabela_pcp                 bigint NOT NULL REFERENCES tabela_pcp (id_tabela_pcp),
    data_hora                     TIMESTAMP NOT NULL,
    situacao                      varchar(30) NOT NULL
);
CREATE INDEX zelta_pcp.ix_hist_horas_tabela ON historico_horas_tabela_pcp (id_tabela_pcp, data_hora);

-- Production orders of an OP on its lines.
CREATE TABLE zelta_pcp.ordem_producao (
    id_ordem_producao bigint PRIMARY KEY,
    id_tabela_pcp     bigint NOT NULL REFERENCES tabela_pcp (id_tabela_pcp),
    id_linha_producao bigint NOT NULL REFERENCES linha_producao (id_linha_producao)
);
CREATE INDEX zelta_pcp.ix_ordem_producao_tabela ON ordem_producao (id_tabela_pcp);

-- Piece types that a product returns to stock, per company.
CREATE TABLE zelta_pcp.parametros_produto_retorno (
    codigo_empresa     integer NOT NULL REFERENCES parametros (codigo_empresa),
    sequencial_produto bigint NOT NULL,
    tipo_peca          varchar(10) NOT NULL,
    PRIMARY KEY (codigo_empresa, sequencial_produto, tipo_peca)
);

-- Traceable items of a receipt.
CREATE TABLE zelta_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado bigint PRIMARY KEY,
    id_recepcao_produto        bigint NOT NULL,
    sequencial_produto         bigint NOT NULL,
    ignorar_recepcao           integer
);

-- zelta_pec: deboning ----------------------------------------------------------------------------

CREATE TABLE zelta_pec.pesagem_desossa (
    id_pesagem_desossa bigint PRIMARY KEY,
    id_ordem_producao  bigint NOT NULL,
    sequencial_produto bigint,
    peso               REAL NOT NULL,
    data_pesagem       TIMESTAMP
);
CREATE INDEX zelta_pec.ix_pesagem_desossa_ordem ON pesagem_desossa (id_ordem_producao);

-- Raw material returned to stock from a production order.
CREATE TABLE zelta_pec.entrada_desossa_retorno (
    id_entrada_desossa_retorno bigint PRIMARY KEY,
    id_ordem_producao          bigint NOT NULL,
    peso                       REAL NOT NULL
);

-- zelta_pcp: boxes -------------------------------------------------------------------------------


-- Box (production lot) records.
CREATE TABLE zelta_pcp.lote_entrada (
    id_lote_entrada           bigint PRIMARY KEY,
    numero_caixa              varchar(30),
    data_producao             TIMESTAMP,
    sequencial_produto        bigint,
    peso                      REAL,
    tipo_movimento            REAL,
    especie_movimento         varchar(10),
    id_parametro_lote         REAL,
    data_validade             TIMESTAMP,
    quantidade                REAL,
    tipo_embalagem            REAL,
    tara_total                REAL,
    reimpressao               integer,
    producao                  integer,
    reprocessamento           integer,
    tara_embalagem            REAL,
    tara_caixa                REAL,
    id_tabela_pcp             bigint,
    id_idioma                 bigint,
    id_item_tabela_pcp        bigint,
    data_impressa             TIMESTAMP,
    data_abate                TIMESTAMP,
    id_lote_anterior          bigint,
    data_congelamento         TIMESTAMP,
    sexo                      varchar(1),
    codigo_sif                varchar(20),
    id_local_producao         bigint,
    id_linha_producao         bigint,
    id_ordem_venda            bigint,
    sequencial_pedido         bigint,
    id_pallet                 bigint,
    nome_terminal             varchar(60),
    peso_padrao_real          REAL,
    id_processo               bigint,
    agruparprocesso           varchar(60),
    utiliza_processo_producao integer,
    qtde_vara                 REAL,
    id_recipiente_industrial  bigint,
    tara_total_vara           REAL,
    peso_recipiente           REAL,
    id_recepcao_origem        bigint,
    id_rastreio_origem        bigint,
    codigo_almoxarifado       integer,
    cancelado                 integer,
    segunda_via               integer,
    id_item_recepcao_produto  bigint,
    id_item_lote_devolucao    bigint,
    data_criacao              TIMESTAMP DEFAULT (datetime('now', 'localtime'))
);
CREATE INDEX zelta_pcp.ix_lote_entrada_numero_caixa ON lote_entrada (numero_caixa);
CREATE INDEX zelta_pcp.ix_lote_entrada_tabela ON lote_entrada (id_tabela_pcp);
CREATE INDEX zelta_pcp.ix_lote_entrada_rastreio ON lote_entrada (id_rastreio_origem);

-- Removal log of boxes: a box deleted while pkg_lote_entrada.v_cancelando_impressao is 1 is a
-- cancelled print, with the reason of v_motivo_nao_impressao.
CREATE TABLE zelta_pcp.lote_entrada_exclusao (
    id_lote_entrada_exclusao INTEGER PRIMARY KEY,
    id_lote_entrada          bigint NOT NULL,
    numero_caixa             varchar(30),
    cancelando_impressao     integer NOT NULL,
    motivo_nao_impressao     varchar(4000),
    usuario                  varchar(30),
    data_exclusao            TIMESTAMP NOT NULL
);

CREATE TABLE zelta_pcp.lote_entrada_lote_abate (
    id_lote_entrada_lote_abate bigint PRIMARY KEY,
    id_lote_entrada            bigint NOT NULL,
    id_lote_abate              bigint NOT NULL,
    quantidade_peca            REAL
);
CREATE INDEX zelta_pcp.ix_lote_entrada_lote_abate ON lote_entrada_lote_abate (id_lote_entrada, id_lote_abate);

CREATE TABLE zelta_pcp.producao_automatica (
    id_producao_automatica bigint PRIMARY KEY,
    id_linha_producao      bigint,
    id_pre_etiqueta        REAL,
    id_lote_entrada        bigint,
    data_producao          TIMESTAMP,
    data_criacao           TIMESTAMP,
    usuario_criacao        varchar(30),
    string_plc             varchar(400),
    mensagem_erro          varchar(400),
    id_tabela_pcp          bigint,
    origem_automatica      integer
);

-- Internal labels put into a box.
CREATE TABLE zelta_pcp.etiqueta_interna (
    id_etiqueta_interna bigint PRIMARY KEY,
    codigo_barras       varchar(60),
    id_lote_entrada     bigint
);

-- Running account of a box (movements of pkg_conta_corrente_lote.incluir).
CREATE TABLE zelta_pcp.conta_corrente_lote (
    id_conta_corrente_lote INTEGER PRIMARY KEY,
    id_lote_entrada        bigint,
    id_nota_fiscal         bigint,
    id_item_nota_fiscal    bigint,
    id_ordem_venda         bigint,
    sequencial_pedido      bigint,
    id_pallet              bigint,
    sequencial_produto     bigint,
    codigo_almoxarifado    integer,
    numero_caixa           varchar(30),
    data_producao          TIMESTAMP,
    peso                   REAL,
    id_lote_origem         bigint,
    tipo_movimento         REAL,
    especie_movimento      varchar(10),
    observacao             varchar(400),
    entrada_saida          varchar(1),
    quantidade             REAL,
    usuario_criacao        varchar(30),
    data_criacao           TIMESTAMP NOT NULL
);
CREATE INDEX zelta_pcp.ix_conta_corrente_lote ON conta_corrente_lote (id_lote_entrada, data_criacao);

-- Shelves (of one product, or loose when sequencial_produto is null) and their slots.
CREATE TABLE zelta_pcp.prateleira (
    id_prateleira      bigint PRIMARY KEY,
    corredor           integer NOT NULL,
    numero_prateleira  integer NOT NULL,
    sequencial_produto bigint
);

CREATE TABLE zelta_pcp.item_prateleira (
    id_item_prateleira bigint PRIMARY KEY,
    id_prateleira      bigint NOT NULL REFERENCES prateleira (id_prateleira),
    ordem              integer NOT NULL,
    id_lote_entrada    bigint
);
CREATE INDEX zelta_pcp.ix_item_prateleira ON item_prateleira (id_prateleira, ordem);

-- Second copies of box labels.
CREATE TABLE zelta_pcp.segunda_via (
    id_segunda_via        INTEGER PRIMARY KEY,
    id_lote_entrada       bigint,
    id_motivo_segunda_via bigint,
    estacao               varchar(60),
    data_segunda_via      TIMESTAMP DEFAULT (datetime('now', 'localtime'))
);

-- What the ERP's trigger records when a box is deleted (the package variables of pkg_lote_entrada are
-- the extension's session state of the connection that deletes).
CREATE TRIGGER zelta_pcp.tg_lote_entrada_exclusao AFTER DELETE ON lote_entrada
BEGIN
    INSERT INTO lote_entrada_exclusao
           (id_lote_entrada, numero_caixa, cancelando_impressao, motivo_nao_impressao, usuario, data_exclusao)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa, zelta_pcp__pkg_lote_entrada__v_cancelando_impressao(),
            CASE WHEN zelta_pcp__pkg_lote_entrada__v_cancelando_impressao() = 1
                 THEN zelta_pcp__pkg_lote_entrada__v_motivo_nao_impressao() END,
            zelta__user(), zelta__sysdate());
END;

-- Sequences -------------------------------------------------------------------------------------

INSERT INTO zelta.sequencia (nome, valor) VALUES
 ('zelta_pcp.sq_numero_caixa', 0),
 ('zelta_pcp.sq_lote_entrada', 0),
 ('zelta_pcp.sq_lote_entrada_lote_abate', 0),
 ('zelta_pcp.sq_producao_automatica', 0);
