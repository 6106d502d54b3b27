<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KVViewHtmlDialog</name>
    <message>
        <source>view html dialog</source>
        <translation>查看网页</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>loading url...</source>
        <translation>正在加载页面...</translation>
    </message>
    <message>
        <source>this address cannot be shown.</source>
        <translation>无法显示此地址。</translation>
    </message>
</context>
</TS>
