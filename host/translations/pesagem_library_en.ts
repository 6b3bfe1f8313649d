<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>library</name>
    <message>
        <source>Aguardando o fim da impressão das etiquetas.
Etiquetas: %1 de %2</source>
        <translation>Waiting for the labels to finish printing.
Labels: %1 of %2</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server date/time is very different from the local computer.</translation>
    </message>
    <message>
        <source>Impressão de etiquetas</source>
        <translation>Label printing</translation>
    </message>
</context>
</TS>
