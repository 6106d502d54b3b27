<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KVBackupRestore</name>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="134"/>
        <source>backingup data</source>
        <translation>正在备份数据</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="134"/>
        <source>backingup data ,wait please...</source>
        <translation>正在备份数据，请稍候……</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="143"/>
        <location filename="../../core/kvbackuprestore.cpp" line="189"/>
        <location filename="../../core/kvbackuprestore.cpp" line="191"/>
        <location filename="../../core/kvbackuprestore.cpp" line="271"/>
        <location filename="../../core/kvbackuprestore.cpp" line="278"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="143"/>
        <source>folder is invalid.fail to backup database %1.</source>
        <translation>文件夹无效，备份数据库 %1 失败。</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="189"/>
        <source>success to backup database to file:%1</source>
        <translation>数据库已成功备份到文件：%1</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="191"/>
        <source>fail to backup database %1.</source>
        <translation>备份数据库 %1 失败。</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="211"/>
        <source>restore db</source>
        <translation>恢复数据库</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="211"/>
        <source>restore data now,wait please...</source>
        <translation>正在恢复数据，请稍候……</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="261"/>
        <source>restore data</source>
        <translation>恢复数据</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="261"/>
        <source>data backup files(*.bak)</source>
        <translation>数据备份文件(*.bak)</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="264"/>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="265"/>
        <source>restore database will not rollback.are you sure to restore database from file %1?</source>
        <translation>恢复数据库后无法撤销。确定要从文件 %1 恢复数据库吗？</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="271"/>
        <source>fail to restore database from file %1.</source>
        <translation>从文件 %1 恢复数据库失败。</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="278"/>
        <source>database restore success.restart software please.</source>
        <translation>数据库恢复成功，请重新启动软件。</translation>
    </message>
</context>
<context>
    <name>KVBackupRestoreWaitDialog</name>
    <message>
        <location filename="../../core/kvbackuprestorewaitdialog.ui" line="14"/>
        <source>backingup data</source>
        <translation>正在备份数据</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestorewaitdialog.ui" line="34"/>
        <source>backingup data ,wait please...</source>
        <translation>正在备份数据，请稍候……</translation>
    </message>
</context>
</TS>
