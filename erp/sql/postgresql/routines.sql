-- ERP stand-in routines, PostgreSQL.
-- Oracle SCHEMA.PACKAGE.ROUTINE is schema.package__routine here, SCHEMA.ROUTINE is schema.routine.
-- Procedures are functions returning void. Package state lives in session settings.
-- Number arguments are double precision (the ERP's NUMBER); an id or code argument is compared as
-- bigint, so that the column keeps its index (a bigint column compared with a double cannot use it).

CREATE FUNCTION zelta.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    -- The session settings the ERP expects are the server's defaults here.
    RETURN;
END;
$$;

CREATE FUNCTION zelta.pkg_zelta__set_empresa(p_codigo_empresa double precision) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('zelta.empresa', coalesce(trunc(p_codigo_empresa)::bigint::text, ''), false);
END;
$$;

CREATE FUNCTION zelta.pkg_zelta__get_empresa() RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v text := current_setting('zelta.empresa', true);
BEGIN
    IF v IS NULL OR v = '' THEN
        RETURN 0;
    END IF;
    RETURN v::integer;
END;
$$;

CREATE FUNCTION zelta.permissao_empresa(p_codigo_empresa double precision) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1
                               FROM zelta.usuario_empresa ue
                              WHERE ue.usuario = upper(session_user)
                                AND ue.codigo_empresa = p_codigo_empresa::bigint)
                THEN 1 ELSE 0 END;
$$;

-- Breaks a long text into lines of at most p_largura characters at blanks.
CREATE FUNCTION zelta.quebra_linhas(p_texto text, p_largura integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_resultado text := '';
    v_paragrafo text;
    v_linha     text;
    v_palavra   text;
    v_primeiro  boolean := true;
BEGIN
    IF p_texto IS NULL THEN
        RETURN NULL;
    END IF;
    FOREACH v_paragrafo IN ARRAY string_to_array(p_texto, E'\n') LOOP
        v_linha := '';
        FOREACH v_palavra IN ARRAY regexp_split_to_array(v_paragrafo, ' ') LOOP
            IF v_linha <> '' AND length(v_linha) + 1 + length(v_palavra) > p_largura THEN
                v_resultado := v_resultado || CASE WHEN v_primeiro THEN '' ELSE E'\n' END || v_linha;
                v_primeiro := false;
                v_linha := v_palavra;
            ELSIF v_linha = '' THEN
                v_linha := v_palavra;
            ELSE
                v_linha := v_linha || ' ' || v_palavra;
            END IF;
        END LOOP;
        v_resultado := v_resultado || CASE WHEN v_primeiro THEN '' ELSE E'\n' END || v_linha;
        v_primeiro := false;
    END LOOP;
    RETURN v_resultado;
END;
$$;

CREATE FUNCTION zelta.pkg_erro__mensagem_erro(p_erro text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_mensagem text;
BEGIN
    SELECT m.mensagem INTO v_mensagem
      FROM zelta.mensagem_erro m
     WHERE coalesce(p_erro, '') ILIKE m.padrao
     ORDER BY m.id_mensagem_erro
     LIMIT 1;
    IF v_mensagem IS NOT NULL THEN
        RETURN v_mensagem;
    END IF;
    RETURN zelta.quebra_linhas(coalesce(p_erro, ''), 60);
END;
$$;

CREATE FUNCTION zelta_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_empresa integer := zelta.pkg_zelta__get_empresa();
    v_linhas  integer;
BEGIN
    INSERT INTO zelta_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
      FROM zelta_fis.inconsistencia_contabil_pendente p
     WHERE v_empresa = 0 OR p.codigo_empresa = v_empresa
     ORDER BY p.id_inconsistencia_pendente;
    GET DIAGNOSTICS v_linhas = ROW_COUNT;
    PERFORM set_config('zelta_fis.inconsistencias_gravadas', v_linhas::text, false);
END;
$$;

CREATE FUNCTION zelta_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('zelta_fis.inconsistencias_gravadas', '0', false);
END;
$$;

CREATE FUNCTION zelta_pec.pkg_lote_abate__nome_pecuarista(p_id_ordem_compra_gado double precision) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT pe.nome::text
      FROM zelta_pec.ordem_compra_gado o
      JOIN zelta_pec.pecuarista pe ON pe.id_pecuarista = o.id_pecuarista
     WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado::bigint;
$$;

CREATE FUNCTION zelta_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(
    p_id_parametro_balanca_item double precision, p_porta text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE zelta_pcp.parametro_balanca_item
       SET porta = p_porta
     WHERE id_parametro_balanca_item = p_id_parametro_balanca_item::bigint;
END;
$$;

CREATE FUNCTION zelta_ven.pkg_layout_exp__setar_data_utilizacao(p_id_layout_exp double precision) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE zelta_ven.layout_exp
       SET data_utilizacao = localtimestamp(0)
     WHERE id_layout_exp = p_id_layout_exp::bigint;
END;
$$;
