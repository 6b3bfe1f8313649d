-- ERP stand-in, PostgreSQL: label production (box numbers, label checks, box records and their
-- companions, shelves, second copies, slaughter-record print marks). Loaded after routines.sql.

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
    codigo_almoxarifado integer REFERENCES zelta_mat.almoxarifado (codigo_almoxarifado)
);

-- Materials parameters of a company: how many days ahead of today stock may be produced.
CREATE TABLE zelta_mat.parametro_materiais (
    codigo_empresa       integer PRIMARY KEY REFERENCES zelta_fis.empresa (codigo_empresa),
    dias_futuros_estoque integer
);

-- zelta_ven ------------------------------------------------------------------------------------

-- Product descriptions per label language.
CREATE TABLE zelta_ven.produto_pcp (
    sequencial_produto bigint NOT NULL REFERENCES zelta_ven.produto (sequencial_produto),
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
    id_destino_abate bigint REFERENCES zelta_pec.destino_abate (id_destino_abate)
);

CREATE TABLE zelta_ven.recepcao_produto (
    id_recepcao_produto bigint PRIMARY KEY,
    codigo_empresa      integer,
    data_recepcao       timestamp NOT NULL
);

-- zelta_pcp: products, orders ------------------------------------------------------------------

CREATE TABLE zelta_pcp.familia (
    id_familia bigint PRIMARY KEY,
    descricao  varchar(60) NOT NULL
);

CREATE TABLE zelta_pcp.grupo (
    id_grupo   bigint PRIMARY KEY,
    descricao  varchar(60) NOT NULL,
    id_familia bigint REFERENCES zelta_pcp.familia (id_familia)
);

-- Raw materials of a family (the yield parameter of its products).
CREATE TABLE zelta_pcp.familia_materia_prima (
    id_familia      bigint NOT NULL REFERENCES zelta_pcp.familia (id_familia),
    codigo_material bigint NOT NULL REFERENCES zelta_mat.material (codigo_material),
    PRIMARY KEY (id_familia, codigo_material)
);

-- Composition family of a product: the groups whose boxes count against the product's pieces.
CREATE TABLE zelta_pcp.familia_composicao_produto (
    sequencial_produto bigint NOT NULL REFERENCES zelta_ven.produto (sequencial_produto),
    id_grupo           bigint NOT NULL REFERENCES zelta_pcp.grupo (id_grupo),
    PRIMARY KEY (sequencial_produto, id_grupo)
);

CREATE TABLE zelta_pcp.parametro_numero_etiqueta (
    id_parametro_numero_etiqueta bigint PRIMARY KEY,
    codigo_empresa               integer NOT NULL UNIQUE REFERENCES zelta_fis.empresa (codigo_empresa),
    formato_numero_caixa         varchar(30),
    imprime_empresa              integer NOT NULL DEFAULT 0
);

CREATE TABLE zelta_pcp.parametro_lote (
    id_parametro_lote bigint PRIMARY KEY,
    codigo_empresa    integer,
    numero_lote       numeric(12) NOT NULL,
    descricao         varchar(60)
);
CREATE INDEX ix_parametro_lote_numero ON zelta_pcp.parametro_lote (numero_lote);

-- Production orders (OP) and their items.
CREATE TABLE zelta_pcp.tabela_pcp (
    id_tabela_pcp    bigint PRIMARY KEY,
    codigo_empresa   integer NOT NULL,
    data_programacao timestamp NOT NULL,
    descricao        varchar(60)
);

CREATE TABLE zelta_pcp.item_tabela_pcp (
    id_item_tabela_pcp            bigint PRIMARY KEY,
    id_tabela_pcp                 bigint NOT NULL REFERENCES zelta_pcp.tabela_pcp (id_tabela_pcp),
    sequencial_produto            bigint NOT NULL REFERENCES zelta_ven.produto (sequencial_produto),
    situacao                      varchar(1) NOT NULL DEFAULT 'A',
    quantidade_produzir           numeric(14,3),
    tolerancia                    numeric(7,3),
    quantidade_produzida          numeric(14,3) NOT NULL DEFAULT 0,
    fator_rastreabilidade_desossa numeric(12,6),
    id_ordem_venda                bigint REFERENCES zelta_ven.ordem_venda (id_ordem_venda),
    id_destino_abate              bigint REFERENCES zelta_pec.destino_abate (id_destino_abate)
);
CREATE INDEX ix_item_tabela_pcp_tabela ON zelta_pcp.item_tabela_pcp (id_tabela_pcp);

-- Time history of a production order; its newest state is the order's state.
CREATE TABLE zelta_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp bigint PRIMARY KEY,
    id_tabela_pcp                 bigint NOT NULL REFERENCES zelta_pcp.tabela_pcp (id_tabela_pcp),
    data_hora                     timestamp NOT NULL,
    situacao                      varchar(30) NOT NULL
);
CREATE INDEX ix_hist_horas_tabela ON zelta_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_hora);

-- Production orders of an OP on its lines.
CREATE TABLE zelta_pcp.ordem_producao (
    id_ordem_producao bigint PRIMARY KEY,
    id_tabela_pcp     bigint NOT NULL REFERENCES zelta_pcp.tabela_pcp (id_tabela_pcp),
    id_linha_producao bigint NOT NULL REFERENCES zelta_pcp.linha_producao (id_linha_producao)
);
CREATE INDEX ix_ordem_producao_tabela ON zelta_pcp.ordem_producao (id_tabela_pcp);

-- Piece types that a product returns to stock, per company.
CREATE TABLE zelta_pcp.parametros_produto_retorno (
    codigo_empresa     integer NOT NULL REFERENCES zelta_pcp.parametros (codigo_empresa),
    sequencial_produto bigint NOT NULL REFERENCES zelta_ven.produto (sequencial_produto),
    tipo_peca          varchar(10) NOT NULL,
    PRIMARY KEY (codigo_empresa, sequencial_produto, tipo_peca)
);

-- Traceable items of a receipt.
CREATE TABLE zelta_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado bigint PRIMARY KEY,
    id_recepcao_produto        bigint NOT NULL REFERENCES zelta_ven.recepcao_produto (id_recepcao_produto),
    sequencial_produto         bigint NOT NULL REFERENCES zelta_ven.produto (sequencial_produto),
    ignorar_recepcao           integer
);

-- zelta_pec: deboning ----------------------------------------------------------------------------

CREATE TABLE zelta_pec.pesagem_desossa (
    id_pesagem_desossa bigint PRIMARY KEY,
    id_ordem_producao  bigint NOT NULL REFERENCES zelta_pcp.ordem_producao (id_ordem_producao),
    sequencial_produto bigint REFERENCES zelta_ven.produto (sequencial_produto),
    peso               numeric(12,3) NOT NULL,
    data_pesagem       timestamp
);
CREATE INDEX ix_pesagem_desossa_ordem ON zelta_pec.pesagem_desossa (id_ordem_producao);

-- Raw material returned to stock from a production order.
CREATE TABLE zelta_pec.entrada_desossa_retorno (
    id_entrada_desossa_retorno bigint PRIMARY KEY,
    id_ordem_producao          bigint NOT NULL REFERENCES zelta_pcp.ordem_producao (id_ordem_producao),
    peso                       numeric(12,3) NOT NULL
);

-- zelta_pcp: boxes -------------------------------------------------------------------------------

CREATE SEQUENCE zelta_pcp.sq_numero_caixa;
CREATE SEQUENCE zelta_pcp.sq_lote_entrada;
CREATE SEQUENCE zelta_pcp.sq_lote_entrada_lote_abate;
CREATE SEQUENCE zelta_pcp.sq_producao_automatica;
CREATE SEQUENCE zelta_pcp.sq_conta_corrente_lote;
CREATE SEQUENCE zelta_pcp.sq_segunda_via;
CREATE SEQUENCE zelta_pcp.sq_lote_entrada_exclusao;

-- Box (production lot) records.
CREATE TABLE zelta_pcp.lote_entrada (
    id_lote_entrada           bigint PRIMARY KEY,
    numero_caixa              varchar(30),
    data_producao             timestamp,
    sequencial_produto        bigint,
    peso                      numeric(12,3),
    tipo_movimento            numeric(10),
    especie_movimento         varchar(10),
    id_parametro_lote         numeric(14),
    data_validade             timestamp,
    quantidade                numeric(12,3),
    tipo_embalagem            numeric(10),
    tara_total                numeric(12,3),
    reimpressao               integer,
    producao                  integer,
    reprocessamento           integer,
    tara_embalagem            numeric(12,3),
    tara_caixa                numeric(12,3),
    id_tabela_pcp             bigint,
    id_idioma                 bigint,
    id_item_tabela_pcp        bigint,
    data_impressa             timestamp,
    data_abate                timestamp,
    id_lote_anterior          bigint,
    data_congelamento         timestamp,
    sexo                      varchar(1),
    codigo_sif                varchar(20),
    id_local_producao         bigint,
    id_linha_producao         bigint,
    id_ordem_venda            bigint,
    sequencial_pedido         bigint,
    id_pallet                 bigint,
    nome_terminal             varchar(60),
    peso_padrao_real          numeric(12,3),
    id_processo               bigint,
    agruparprocesso           varchar(60),
    utiliza_processo_producao integer,
    qtde_vara                 numeric(12,3),
    id_recipiente_industrial  bigint,
    tara_total_vara           numeric(12,3),
    peso_recipiente           numeric(12,3),
    id_recepcao_origem        bigint,
    id_rastreio_origem        bigint,
    codigo_almoxarifado       integer,
    cancelado                 integer,
    segunda_via               integer,
    id_item_recepcao_produto  bigint,
    id_item_lote_devolucao    bigint,
    data_criacao              timestamp DEFAULT localtimestamp(0)
);
CREATE INDEX ix_lote_entrada_numero_caixa ON zelta_pcp.lote_entrada (numero_caixa);
CREATE INDEX ix_lote_entrada_tabela ON zelta_pcp.lote_entrada (id_tabela_pcp);
CREATE INDEX ix_lote_entrada_rastreio ON zelta_pcp.lote_entrada (id_rastreio_origem);

-- Removal log of boxes: a box deleted while pkg_lote_entrada.v_cancelando_impressao is 1 is a
-- cancelled print, with the reason of v_motivo_nao_impressao.
CREATE TABLE zelta_pcp.lote_entrada_exclusao (
    id_lote_entrada_exclusao bigint PRIMARY KEY DEFAULT nextval('zelta_pcp.sq_lote_entrada_exclusao'),
    id_lote_entrada          bigint NOT NULL,
    numero_caixa             varchar(30),
    cancelando_impressao     integer NOT NULL,
    motivo_nao_impressao     varchar(4000),
    usuario                  varchar(30),
    data_exclusao            timestamp NOT NULL
);

CREATE TABLE zelta_pcp.lote_entrada_lote_abate (
    id_lote_entrada_lote_abate bigint PRIMARY KEY,
    id_lote_entrada            bigint NOT NULL,
    id_lote_abate              bigint NOT NULL,
    quantidade_peca            numeric(12,3)
);
CREATE INDEX ix_lote_entrada_lote_abate ON zelta_pcp.lote_entrada_lote_abate (id_lote_entrada, id_lote_abate);

CREATE TABLE zelta_pcp.producao_automatica (
    id_producao_automatica bigint PRIMARY KEY,
    id_linha_producao      bigint,
    id_pre_etiqueta        numeric(14),
    id_lote_entrada        bigint,
    data_producao          timestamp,
    data_criacao           timestamp,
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
    id_conta_corrente_lote bigint PRIMARY KEY DEFAULT nextval('zelta_pcp.sq_conta_corrente_lote'),
    id_lote_entrada        bigint,
    id_nota_fiscal         bigint,
    id_item_nota_fiscal    bigint,
    id_ordem_venda         bigint,
    sequencial_pedido      bigint,
    id_pallet              bigint,
    sequencial_produto     bigint,
    codigo_almoxarifado    integer,
    numero_caixa           varchar(30),
    data_producao          timestamp,
    peso                   numeric(12,3),
    id_lote_origem         bigint,
    tipo_movimento         numeric(10),
    especie_movimento      varchar(10),
    observacao             varchar(400),
    entrada_saida          varchar(1),
    quantidade             numeric(12,3),
    usuario_criacao        varchar(30),
    data_criacao           timestamp NOT NULL
);
CREATE INDEX ix_conta_corrente_lote ON zelta_pcp.conta_corrente_lote (id_lote_entrada, data_criacao);

-- Shelves (of one product, or loose when sequencial_produto is null) and their slots.
CREATE TABLE zelta_pcp.prateleira (
    id_prateleira      bigint PRIMARY KEY,
    corredor           integer NOT NULL,
    numero_prateleira  integer NOT NULL,
    sequencial_produto bigint
);

CREATE TABLE zelta_pcp.item_prateleira (
    id_item_prateleira bigint PRIMARY KEY,
    id_prateleira      bigint NOT NULL REFERENCES zelta_pcp.prateleira (id_prateleira),
    ordem              integer NOT NULL,
    id_lote_entrada    bigint
);
CREATE INDEX ix_item_prateleira ON zelta_pcp.item_prateleira (id_prateleira, ordem);

-- Second copies of box labels.
CREATE TABLE zelta_pcp.segunda_via (
    id_segunda_via        bigint PRIMARY KEY DEFAULT nextval('zelta_pcp.sq_segunda_via'),
    id_lote_entrada       bigint,
    id_motivo_segunda_via bigint,
    estacao               varchar(60),
    data_segunda_via      timestamp DEFAULT localtimestamp(0)
);

-- Routines ---------------------------------------------------------------------------------------

-- Package variables of pkg_lote_entrada (session settings).
CREATE FUNCTION zelta_pcp.pkg_lote_entrada__set_cancelando_impressao(p_valor double precision) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('zelta_pcp.pkg_lote_entrada.v_cancelando_impressao',
                       coalesce(trunc(p_valor)::bigint::text, ''), false);
END;
$$;

CREATE FUNCTION zelta_pcp.pkg_lote_entrada__set_motivo_nao_impressao(p_motivo text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('zelta_pcp.pkg_lote_entrada.v_motivo_nao_impressao', coalesce(p_motivo, ''), false);
END;
$$;

CREATE FUNCTION zelta_pcp.pkg_lote_entrada__v_cancelando_impressao() RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v text := current_setting('zelta_pcp.pkg_lote_entrada.v_cancelando_impressao', true);
BEGIN
    IF v IS NULL OR v = '' THEN
        RETURN 0;
    END IF;
    RETURN v::integer;
END;
$$;

CREATE FUNCTION zelta_pcp.pkg_lote_entrada__v_motivo_nao_impressao() RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN nullif(current_setting('zelta_pcp.pkg_lote_entrada.v_motivo_nao_impressao', true), '');
END;
$$;

-- What the ERP's trigger records when a box is deleted.
CREATE FUNCTION zelta_pcp.tg_lote_entrada_exclusao() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_cancelando integer := zelta_pcp.pkg_lote_entrada__v_cancelando_impressao();
BEGIN
    INSERT INTO zelta_pcp.lote_entrada_exclusao
           (id_lote_entrada, numero_caixa, cancelando_impressao, motivo_nao_impressao, usuario, data_exclusao)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa, v_cancelando,
            CASE WHEN v_cancelando = 1 THEN zelta_pcp.pkg_lote_entrada__v_motivo_nao_impressao() END,
            upper(session_user), localtimestamp(0));
    RETURN OLD;
END;
$$;

CREATE TRIGGER tg_lote_entrada_exclusao AFTER DELETE ON zelta_pcp.lote_entrada
    FOR EACH ROW EXECUTE FUNCTION zelta_pcp.tg_lote_entrada_exclusao();

-- A movement of a box's running account.
CREATE FUNCTION zelta_pcp.pkg_conta_corrente_lote__incluir(
    p_id_lote_entrada double precision, p_id_nota_fiscal double precision,
    p_id_item_nota_fiscal double precision, p_id_ordem_venda double precision,
    p_sequencial_pedido double precision, p_id_pallet double precision,
    p_sequencial_produto double precision, p_codigo_almoxarifado double precision,
    p_numero_caixa text, p_data_producao timestamp, p_peso double precision,
    p_id_lote_origem double precision, p_tipo_movimento double precision, p_especie_movimento text,
    p_observacao text, p_entrada_saida text, p_quantidade double precision) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO zelta_pcp.conta_corrente_lote
           (id_lote_entrada, id_nota_fiscal, id_item_nota_fiscal, id_ordem_venda, sequencial_pedido,
            id_pallet, sequencial_produto, codigo_almoxarifado, numero_caixa, data_producao, peso,
            id_lote_origem, tipo_movimento, especie_movimento, observacao, entrada_saida, quantidade,
            usuario_criacao, data_criacao)
    VALUES (p_id_lote_entrada::bigint, p_id_nota_fiscal::bigint, p_id_item_nota_fiscal::bigint,
            p_id_ordem_venda::bigint, p_sequencial_pedido::bigint, p_id_pallet::bigint,
            p_sequencial_produto::bigint, p_codigo_almoxarifado::integer, p_numero_caixa, p_data_producao,
            p_peso, p_id_lote_origem::bigint, p_tipo_movimento, p_especie_movimento, p_observacao,
            p_entrada_saida, p_quantidade, upper(session_user), localtimestamp(0));
END;
$$;

-- State text of a production order: its newest history entry, "Não Iniciada" without one.
CREATE FUNCTION zelta_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(p_id_tabela_pcp double precision)
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT h.situacao::text
                       FROM zelta_pcp.historico_horas_tabela_pcp h
                      WHERE h.id_tabela_pcp = p_id_tabela_pcp::bigint
                      ORDER BY h.data_hora DESC, h.id_historico_horas_tabela_pcp DESC
                      LIMIT 1), 'Não Iniciada');
$$;
