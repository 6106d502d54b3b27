<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainWindow</name>
    <message>
        <source>Database Error</source>
        <translation>数据库错误</translation>
    </message>
    <message>
        <source>Open Datebase </source>
        <translation>打开数据库 </translation>
    </message>
    <message>
        <source>error:</source>
        <translation>错误：</translation>
    </message>
    <message>
        <source>init for database </source>
        <translation>正在初始化数据库 </translation>
    </message>
    <message>
        <source>,please waiting...</source>
        <translation>，请稍候...</translation>
    </message>
    <message>
        <source>connecting database </source>
        <translation>正在连接数据库 </translation>
    </message>
    <message>
        <source>import base data to database </source>
        <translation>正在导入基础数据到数据库 </translation>
    </message>
    <message>
        <source>system is ready.login please.</source>
        <translation>系统已就绪，请登录。</translation>
    </message>
</context>
</TS>
