# The Java test host, the reference implementation of the classes the native
# library calls, compiled by javac into the jar `target` in `folder`. Shared by
# the desktop's tests and the phone library's.
function(velvetine_add_jni_test_host target folder)
  set(host ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/monetisation/jni/host/com/tessaly)
  add_jar(${target}
    SOURCES
      ${host}/gameengine/CommonFunction.java
      ${host}/gameengine/test/NativeEntryMain.java
      ${host}/stage/WebViewHost.java
      ${host}/stage/AudioHost.java
    OUTPUT_DIR ${folder})
endfunction()
