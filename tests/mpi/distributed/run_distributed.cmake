# Runs the distributed solve's tests on RANKS ranks of this machine (DRIVER, MPIEXEC):
# on 4 ranks the 3000-pulse antennas, on 2 and 3 the smaller ones on non-square grids;
# then, on 4, a rank killed during the fill must end the run with mpirun's message.
if(NOT MPIEXEC OR NOT EXISTS "${MPIEXEC}")
  message("mpirun is not installed: skipped")
  return()
endif()
set(ENV{OMPI_ALLOW_RUN_AS_ROOT} 1)
set(ENV{OMPI_ALLOW_RUN_AS_ROOT_CONFIRM} 1)
set(ENV{OPENBLAS_NUM_THREADS} 1)
# Copies through shared memory without cross-process reads, which a container may forbid.
set(ENV{OMPI_MCA_btl_vader_single_copy_mechanism} none)
set(launch ${MPIEXEC} --oversubscribe --allow-run-as-root -np ${RANKS} --mca btl self,vader
           --bind-to none)
if(RANKS EQUAL 4)
  set(filter "DistributedSolve.*")
else()
  set(filter "DistributedSolveSmall.*")
endif()
execute_process(COMMAND ${launch} ${DRIVER} --gtest_filter=${filter} RESULT_VARIABLE result
                TIMEOUT 500)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the distributed tests failed on ${RANKS} ranks: ${result}")
endif()
if(RANKS EQUAL 4)
  execute_process(COMMAND ${launch} ${DRIVER} --gtest_filter=DistributedSolveKilled.*
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
  message(STATUS "${output}")
  if(result EQUAL 0)
    message(FATAL_ERROR "the run went on although a rank was killed")
  endif()
  if(NOT output MATCHES "rank 1" OR NOT output MATCHES "signal 9")
    message(FATAL_ERROR "no clear message of the killed rank: ${output}")
  endif()
  if(output MATCHES "the solve ended although")
    message(FATAL_ERROR "a rank finished the solve without the killed one")
  endif()
endif()
