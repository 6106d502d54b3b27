<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KVBackupRestore</name>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="117"/>
        <source>backingup data</source>
        <translation>正在备份数据</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="117"/>
        <source>backingup data ,wait please...</source>
        <translation>正在备份数据，请稍候……</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="126"/>
        <location filename="../../core/kvbackuprestore.cpp" line="174"/>
        <location filename="../../core/kvbackuprestore.cpp" line="176"/>
        <location filename="../../core/kvbackuprestore.cpp" line="256"/>
        <location filename="../../core/kvbackuprestore.cpp" line="263"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="126"/>
        <source>folder is invalid.fail to backup database %1.</source>
        <translation>文件夹无效，备份数据库 %1 失败。</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="174"/>
        <source>success to backup database to file:%1</source>
        <translation>数据库已成功备份到文件：%1</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="176"/>
        <source>fail to backup database %1.</source>
        <translation>备份数据库 %1 失败。</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="196"/>
        <source>restore db</source>
        <translation>恢复数据库</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="196"/>
        <source>restore data now,wait please...</source>
        <translation>正在恢复数据，请稍候……</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="246"/>
        <source>restore data</source>
        <translation>恢复数据</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="246"/>
        <source>data backup files(*.bak)</source>
        <translation>数据备份文件(*.bak)</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="249"/>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="250"/>
        <source>restore database will not rollback.are you sure to restore database from file %1?</source>
        <translation>恢复数据库后无法撤销。确定要从文件 %1 恢复数据库吗？</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="256"/>
        <source>fail to restore database from file %1.</source>
        <translation>从文件 %1 恢复数据库失败。</translation>
    </message>
    <message>
        <location filename="../../core/kvbackuprestore.cpp" line="263"/>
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
<context>
    <name>KVModifyPasswordDialog</name>
    <message>
        <location filename="../../core/kvmodifypassworddialog.ui" line="14"/>
        <source>Modify Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.ui" line="35"/>
        <source>old password:</source>
        <translation>旧密码：</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.ui" line="49"/>
        <source>new password:</source>
        <translation>新密码：</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.ui" line="63"/>
        <source>confirm password:</source>
        <translation>确认密码：</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.ui" line="94"/>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.ui" line="101"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.cpp" line="31"/>
        <location filename="../../core/kvmodifypassworddialog.cpp" line="35"/>
        <location filename="../../core/kvmodifypassworddialog.cpp" line="42"/>
        <location filename="../../core/kvmodifypassworddialog.cpp" line="48"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.cpp" line="31"/>
        <source>old password or new password cannot be null.</source>
        <translation>旧密码或新密码不能为空。</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.cpp" line="35"/>
        <source>new password or confirm password not the same.</source>
        <translation>新密码与确认密码不一致。</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.cpp" line="42"/>
        <source>old password is not correct.</source>
        <translation>旧密码不正确。</translation>
    </message>
    <message>
        <location filename="../../core/kvmodifypassworddialog.cpp" line="48"/>
        <source>new password set successfully.</source>
        <translation>新密码设置成功。</translation>
    </message>
</context>
<context>
    <name>KVSettingNormalDialog</name>
    <message>
        <location filename="../../core/kvsettingnormaldialog.ui" line="20"/>
        <source>Company settings</source>
        <translation>公司设置</translation>
    </message>
    <message>
        <location filename="../../core/kvsettingnormaldialog.ui" line="26"/>
        <source>Company Name:</source>
        <translation>公司名称：</translation>
    </message>
    <message>
        <location filename="../../core/kvsettingnormaldialog.ui" line="36"/>
        <source>less than 30 characters</source>
        <translation>不超过30个字符</translation>
    </message>
    <message>
        <location filename="../../core/kvsettingnormaldialog.ui" line="46"/>
        <source>SendOut Footer Info</source>
        <translation>销售单页脚信息</translation>
    </message>
    <message>
        <location filename="../../core/kvsettingnormaldialog.ui" line="68"/>
        <source>data backup</source>
        <translation>数据备份</translation>
    </message>
    <message>
        <location filename="../../core/kvsettingnormaldialog.ui" line="74"/>
        <source>auto backup when exit system</source>
        <translation>退出系统时自动备份</translation>
    </message>
    <message>
        <location filename="../../core/kvsettingnormaldialog.ui" line="119"/>
        <source>Salary</source>
        <translation>工资</translation>
    </message>
    <message>
        <location filename="../../core/kvsettingnormaldialog.ui" line="125"/>
        <source>Work Days Of A Month:</source>
        <translation>每月工作天数：</translation>
    </message>
    <message>
        <location filename="../../core/kvsettingnormaldialog.cpp" line="70"/>
        <source>Open Directory</source>
        <translation>打开文件夹</translation>
    </message>
</context>
<context>
    <name>KVSofaSettingPrintDialog</name>
    <message>
        <location filename="../../reports/kvsofasettingprintdialog.ui" line="14"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <location filename="../../reports/kvsofasettingprintdialog.ui" line="20"/>
        <source>Order Print Setting</source>
        <translation>订单打印设置</translation>
    </message>
    <message>
        <location filename="../../reports/kvsofasettingprintdialog.ui" line="26"/>
        <location filename="../../reports/kvsofasettingprintdialog.ui" line="68"/>
        <source>Font Size:</source>
        <translation>字体大小：</translation>
    </message>
    <message>
        <location filename="../../reports/kvsofasettingprintdialog.ui" line="62"/>
        <source>Sendout Print Setting</source>
        <translation>销售单打印设置</translation>
    </message>
</context>
<context>
    <name>KVSystemSettingsDialog</name>
    <message>
        <location filename="../../core/kvsystemsettingsdialog.ui" line="14"/>
        <source>System Settings</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <location filename="../../core/kvsystemsettingsdialog.ui" line="42"/>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="../../core/kvsystemsettingsdialog.ui" line="49"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../core/kvsystemsettingsdialog.ui" line="59"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../core/kvsystemsettingsdialog.cpp" line="14"/>
        <source>base</source>
        <translation>基本</translation>
    </message>
    <message>
        <location filename="../../core/kvsystemsettingsdialog.cpp" line="15"/>
        <source>print</source>
        <translation>打印</translation>
    </message>
</context>
<context>
    <name>KVUserManagerDialog</name>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="20"/>
        <source>Users mag</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="48"/>
        <source>system user list:</source>
        <translation>系统用户列表：</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="89"/>
        <source>new user</source>
        <translation>新建用户</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="100"/>
        <source>delete user</source>
        <translation>删除用户</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="119"/>
        <source>login name:</source>
        <translation>登录名：</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="129"/>
        <source>login name less than 10 charaters</source>
        <translation>登录名不超过10个字符</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="136"/>
        <source>user name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="146"/>
        <source>user name less than 10 charaters</source>
        <translation>用户名不超过10个字符</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="153"/>
        <source>save user info</source>
        <translation>保存用户信息</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="164"/>
        <source>user password:</source>
        <translation>用户密码：</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="171"/>
        <source>reset Password</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="199"/>
        <source>user powers:</source>
        <translation>用户权限：</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="227"/>
        <source>Current User Power Changed Maybe Need Restart Software.</source>
        <translation>当前用户的权限修改后可能需要重新启动软件。</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.ui" line="257"/>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="40"/>
        <source>normaly ,it is staff&apos;s number.</source>
        <translation>一般为员工编号。</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="86"/>
        <source>login name</source>
        <translation>登录名</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="87"/>
        <source>user name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="135"/>
        <source>power id</source>
        <translation>权限编号</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="136"/>
        <source>power name</source>
        <translation>权限名称</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="187"/>
        <source>modify power %1 with userlogin name %2.</source>
        <translation>修改登录名 %2 的权限 %1。</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="197"/>
        <source>user1</source>
        <translation>用户1</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="201"/>
        <source>user</source>
        <translation>用户</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="215"/>
        <source>add user, loginname:%1 user name:%2</source>
        <translation>添加用户，登录名：%1 用户名：%2</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="225"/>
        <location filename="../../core/kvusermanagerdialog.cpp" line="289"/>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="225"/>
        <source>are you sure to delete login user &quot;%1&quot;?</source>
        <translation>确定要删除登录用户“%1”吗？</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="241"/>
        <source>delete user, loginname:%1 user name:%2</source>
        <translation>删除用户，登录名：%1 用户名：%2</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="271"/>
        <location filename="../../core/kvusermanagerdialog.cpp" line="296"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="271"/>
        <source>save user info failed.login name cannot with the same.</source>
        <translation>保存用户信息失败，登录名不能重复。</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="279"/>
        <source>modify user info,loginname:%1 -&gt; %2,user name:%3 -&gt; %4</source>
        <translation>修改用户信息，登录名：%1 -&gt; %2，用户名：%3 -&gt; %4</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="289"/>
        <source>are you sure reset password to &quot;%1&quot;?</source>
        <translation>确定要将密码重置为“%1”吗？</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="295"/>
        <source>modify password.</source>
        <translation>修改密码。</translation>
    </message>
    <message>
        <location filename="../../core/kvusermanagerdialog.cpp" line="297"/>
        <source>user name with %1 &apos;s password was reset to %2</source>
        <translation>登录名为 %1 的用户密码已重置为 %2</translation>
    </message>
</context>
</TS>
