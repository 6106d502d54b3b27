# Digests of the schema script's seeded admin row, computed from the build settings.
# KV_ADMIN_PASSWORD_MD5 (the default user password) is computed by app/CMakeLists.txt.
#
# The permission digest is the MD5 hex of every permission id of the login in ascending
# order, concatenated without separators, followed by the digest suffix. The admin holds
# all seeded permissions; this list must match the t_power rows of davenkosys.sql.in.
set(KV_SEEDED_POWER_IDS
    usermanagement dbbackrestore systemsettings staffmanagement salarymanagement
    accounttypemanagement accountquery addaccount costaccounting worktypemanagment
    borrowdeductmag sendgoodsmanager backgoodsmanager sendgoodsquery ordermanager
    pieceworkmanager stylemanager customermanager orderquerycount supplymanager
    suppliermanager supplyquery purchasetypemanager purchasepayment)
list(LENGTH KV_SEEDED_POWER_IDS _kv_power_count)
if(NOT _kv_power_count EQUAL 24)
    message(FATAL_ERROR "schemadigests.cmake: expected 24 seeded permissions, found ${_kv_power_count}")
endif()
string(LENGTH "${KV_POWER_DIGEST_SUFFIX}" _kv_suffix_length)
if(NOT _kv_suffix_length EQUAL 9)
    message(FATAL_ERROR "KV_POWER_DIGEST_SUFFIX must be 9 characters long")
endif()
set(_kv_sorted_powers ${KV_SEEDED_POWER_IDS})
list(SORT _kv_sorted_powers)
string(REPLACE ";" "" _kv_power_text "${_kv_sorted_powers}")
string(MD5 KV_ADMIN_POWER_HASH "${_kv_power_text}${KV_POWER_DIGEST_SUFFIX}")
