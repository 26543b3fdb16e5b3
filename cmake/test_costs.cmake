# What the longest tests take, in seconds, on a quiet 2-core machine. CTest
# starts the tests by their COST, dearest first, so that no long test starts
# near the end and runs on alone; a fresh build has no timings of its own to
# order them by. Keep a figure roughly right when its test grows or shrinks a
# lot, and add a test that takes more than about 5 s.
set(WY_TEST_SECONDS
  ExpressionParity=114 Engines/SetBackupTest=105 Lists/KeysetModel=67 OlderBooksCopy=39
  layer_rules_refuse_each_way_around_as_built=38 MarkedRowsTwoWorkstations=30 SetCopy=29 LargeOfficePeriodTest=29
  OperatorLoginOnAccountSet=27 package_checks=27 sql_text_takes_only_literals=25 Dialect/AcceptanceTable=22
  LoginDialog=22 Engines/KeysetPlace=21 BothEngines/EngineParity=19 CopiedRows=18 Engines/EngineClosing=17
  Paths/EveryWritePath=17 LargeClosing=16 ServerSetStoreTest=16 bench_period_end_closing_server=16
  PasswordDialog=16 Engines/SetBackupRowsTest=15 Engines/PeriodChangeTest=15 OwnServerConnection=13
  Dialect/CatalogueFunctions=12 Engines/PaymentRaceTest=12 bench_backup_restore_server=12 bench_db_read_server=12
  Versions/OlderBooksInJet=12 include_rules_refuse_each_way_around=12 AccountSetWindows=12 Dialect/ParityTable=11
  format_rules=11 Engines/FeeItemSchemaOnEngines=11 Engines/PagedStatements=10 bench_set_copy=10 DbImportWindow=10
  bench_marked_settle_server=10 bound_value_rules_refuse_each_splice=9 bench_arrears_notices_server_small=9
  Engines/ZeroChargeTest=9 Engines/DlgSetOnEngines=8 package_build=7 bench_report_print_small=7 Engines/MoneyRange=7
  Engines/HouseholderImport=6 Rows/RecordsetAcceptance=6 AccountSetCopy=5 PasswordUpdateOnAccountSet=5 Lifecycle=5
  ServerSetAutovacuum=5 ServerSetPassword=5 Account/AccountCases=5 package_installed_start=5
  bench_arrears_notices_small=5)

# The test's seconds from the table into out; 0 for a test it does not list.
function(wy_test_seconds name out)
  set(seconds 0)
  foreach(entry IN LISTS WY_TEST_SECONDS)
    if(entry MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL name)
      set(seconds ${CMAKE_MATCH_2})
    endif()
  endforeach()
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# Gives each of the tests of this folder its COST from the table.
function(wy_test_costs)
  foreach(name IN LISTS ARGN)
    wy_test_seconds(${name} seconds)
    set_tests_properties(${name} PROPERTIES COST ${seconds})
  endforeach()
endfunction()
