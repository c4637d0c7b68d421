; LEDs on port B count up about four times a second with a 20 MHz crystal (HS); the wait
; sits in the last page, so the file spans all 8 K words. The step of the count comes from
; the data EEPROM, the IDs carry 8.7.7.A.
; Build: gpasm -p16f877a blink16f877a.asm
        #include <p16f877a.inc>
        errorlevel -302         ; bank bits are set by hand
        errorlevel -306         ; page bits are set by hand
        __config _CP_OFF & _DEBUG_OFF & _WRT_OFF & _CPD_OFF & _LVP_OFF & _BOREN_ON & _PWRTE_ON & _WDT_OFF & _HS_OSC
        __idlocs 0x877A

        cblock  0x20
          step
          count1
          count2
          count3
        endc

        org     0x000
        clrf    PCLATH
        goto    start

        org     0x005
start   bsf     STATUS, RP0
        clrf    TRISB           ; port B outputs
        bcf     STATUS, RP0
        bsf     STATUS, RP1     ; bank 2
        clrf    EEADR           ; EEPROM byte 0: the step
        bsf     STATUS, RP0     ; bank 3
        bcf     EECON1, EEPGD
        bsf     EECON1, RD
        bcf     STATUS, RP0     ; bank 2
        movf    EEDATA, w
        bcf     STATUS, RP1     ; bank 0
        movwf   step
        clrf    PORTB
loop    movf    step, w
        addwf   PORTB, f
        movlw   high wait250
        movwf   PCLATH
        call    wait250
        clrf    PCLATH
        goto    loop

; about 250 ms at 0.2 us per instruction
        org     0x1F00
wait250 movlw   d'7'
        movwf   count3
w3      movlw   d'233'
        movwf   count2
w2      clrf    count1
w1      decfsz  count1, f
        goto    w1
        decfsz  count2, f
        goto    w2
        decfsz  count3, f
        goto    w3
        return

; the step of the count
        org     0x2100
        de      d'1'

        end
