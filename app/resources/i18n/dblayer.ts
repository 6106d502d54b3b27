<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KVDBGlobal</name>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Database Error:</source>
        <translation>数据库错误：</translation>
    </message>
    <message>
        <source>you has no power to do this.</source>
        <translation>您没有权限执行此操作。</translation>
    </message>
</context>
<context>
    <name>KVDataBaseConfigDialog</name>
    <message>
        <source>database config</source>
        <translation>数据库配置</translation>
    </message>
    <message>
        <source>database type:</source>
        <translation>数据库类型：</translation>
    </message>
    <message>
        <source>mysql</source>
        <translation>MySQL</translation>
    </message>
    <message>
        <source>mysql server:</source>
        <translation>MySQL服务器：</translation>
    </message>
    <message>
        <source>mysql port:</source>
        <translation>MySQL端口：</translation>
    </message>
    <message>
        <source>mysql user name:</source>
        <translation>MySQL用户名：</translation>
    </message>
    <message>
        <source>mysql password:</source>
        <translation>MySQL密码：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
