# A Java VM of the target's processor for a cross build or the phone build:
# Debian's JRE, unpacked by scripts/setup into VELVETINE_CROSS_JAVA, run under
# qemu-user. Sets VELVETINE_CROSS_JAVA_HOME when there is one.
set(VELVETINE_CROSS_JAVA "" CACHE PATH "Root of an unpacked Java runtime of the target's processor")
set(VELVETINE_CROSS_JAVA_HOME "")
if(CMAKE_CROSSCOMPILING AND VELVETINE_CROSS_JAVA)
  file(GLOB cross_java_homes LIST_DIRECTORIES true "${VELVETINE_CROSS_JAVA}/usr/lib/jvm/java-17-openjdk-*")
  foreach(home IN LISTS cross_java_homes)
    if(EXISTS "${home}/lib/server/libjvm.so" AND EXISTS "${home}/bin/java")
      set(VELVETINE_CROSS_JAVA_HOME "${home}")
    endif()
  endforeach()
endif()

# Sets `out` to the command that starts a Java VM for the target: the target's
# own under the emulator, or this machine's (Java_JAVA_EXECUTABLE) when it
# runs what is built. Empty when neither is there.
function(velvetine_java_command out)
  if(VELVETINE_CROSS_JAVA_HOME AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(${out} ${CMAKE_CROSSCOMPILING_EMULATOR} "${VELVETINE_CROSS_JAVA_HOME}/bin/java" PARENT_SCOPE)
  elseif(NOT CMAKE_CROSSCOMPILING AND Java_JAVA_EXECUTABLE)
    set(${out} ${Java_JAVA_EXECUTABLE} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
