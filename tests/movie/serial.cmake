# Included by CTest after the discovered tests of the movie test programs: their tests share the one
# "/tmp/kesh-native-movie-" name space and check that none of their files remain, so they run one at a
# time. gtest_discover_tests names each program's tests in <program>_TESTS.
foreach(list movie_test_TESTS movie_child_test_TESTS movie_play_test_TESTS movie_play_ffmpeg_test_TESTS)
  if(${list})
    set_tests_properties(${${list}} PROPERTIES RESOURCE_LOCK kesh_native_movie_temp_files)
  endif()
endforeach()
