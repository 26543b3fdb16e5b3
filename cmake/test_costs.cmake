# What the longest tests take, in seconds, on a quiet 2-core machine. CTest
# starts the tests by their COST, dearest first, so that no long test starts
# near the end and runs on alone; a fresh build has no timings of its own to
# order them by. Keep a figure roughly right when its test grows or shrinks a
# lot, and add a test that takes more than about 5 s.
set(WY_TEST_SECONDS
  Lists/KeysetModel=68 Dialect/AcceptanceTable=30 BothEngines/EngineParity=35 LargeClosing=25
  Dialect/ParityTable=12 Dialect/CatalogueFunctions=9 ServerSetStoreTest=22 SetCopy=16 Engines/SetBackupTest=24
  Paths/EveryWritePath=15 package_checks=14 Engines/KeysetPlace=14 Engines/EngineClosing=13 PasswordDialog=13
  MarkedRowsTwoWorkstations=13 layer_rules_refuse_each_way_around_as_built=12 Rows/RecordsetAcceptance=12
  bench_set_copy=11 OperatorLoginOnAccountSet=11 Engines/PaymentRaceTest=11 bench_period_end_closing_server=11
  LargeOfficePeriodTest=10 bench_db_read_server=10 Engines/PeriodChangeTest=9 OwnServerConnection=9
  package_build=9 Engines/ZeroChargeTest=9 Engines/PagedStatements=9 LoginDialog=9 Engines/AccessRecordsets=9
  bench_backup_restore_server=15
  Dialect/ViewWrites=6 bench_marked_settle_server=8 format_rules=8 AccountSetWindows=8 package_installed_start=7
  AccountSetCopy=7 Engines/FeeItemSchemaOnEngines=7 Engines/PagedKeys=7 FrmJFMan/WritesElsewhere=7
  Engines/SmallSet=7 Engines/FeeRowWriterOnEngines=6 bench_report_print_small=6 Engines/ReportWindowOnEngines=5
  Engines/FeeEntryWindowOnEngines=5 ExpressionParity=12 ServerTables=5 bench_server_access_pages=5
  OlderBooksCopy=12 DbImportWindow=6 include_rules_refuse_each_way_around=10
  bound_value_rules_refuse_each_splice=8 sql_text_takes_only_literals=8 bench_arrears_notices_server_small=10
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
