<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>TF_PesagemConferenciaCarcaca</name>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Operação não permitida para Versão de Controle de Estoque diferente de 2!</source>
        <translation>Operation not allowed for a Stock Control Version other than 2!</translation>
    </message>
    <message>
        <source>Terminal: %1. É necessário parametrizar a Balança / Leitor para esta estação!</source>
        <translation>Terminal: %1. The Scale / Reader must be set up for this station!</translation>
    </message>
    <message>
        <source>Pesagem Conferência Abate</source>
        <translation>Slaughter Check Weighing</translation>
    </message>
    <message>
        <source>&amp;Pesagem</source>
        <translation>&amp;Weighing</translation>
    </message>
    <message>
        <source>Realiza pesagem</source>
        <translation>Performs weighing</translation>
    </message>
    <message>
        <source>Linha</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Data Movimento</source>
        <translation>Movement Date</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Chamber</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Slaughter Date</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Quantity</translation>
    </message>
</context>
<context>
    <name>TF_PesagemConferenciaCarcacaDetalhe</name>
    <message>
        <source>Detalhes da Pesagem Conferência Abate</source>
        <translation>Slaughter Check Weighing Details</translation>
    </message>
    <message>
        <source>A estação de pesagem ainda não está disponível nesta versão.</source>
        <translation>The weighing station is not available in this version yet.</translation>
    </message>
</context>
</TS>
