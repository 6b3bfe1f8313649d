<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>library</name>
    <message>
        <source>Aguardando o fim da impressão das etiquetas.
Etiquetas: %1 de %2</source>
        <translation>Esperando el fin de la impresión de las etiquetas.
Etiquetas: %1 de %2</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la de la computadora local.</translation>
    </message>
    <message>
        <source>Impressão de etiquetas</source>
        <translation>Impresión de etiquetas</translation>
    </message>
</context>
</TS>
